#include "PhotosDatabase.h"
