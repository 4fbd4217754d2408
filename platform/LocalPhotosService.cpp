#include "LocalPhotosService.h"
