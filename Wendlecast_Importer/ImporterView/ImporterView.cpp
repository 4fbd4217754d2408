#include "ImporterView.h"
