#include "ImporterModel.h"
