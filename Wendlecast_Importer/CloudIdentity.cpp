#include "CloudIdentity.h"
