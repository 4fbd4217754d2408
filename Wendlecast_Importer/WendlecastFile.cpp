#include "WendlecastFile.h"
