#include "DesktopWorkspace.h"
