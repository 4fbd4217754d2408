#include "ExportTables.h"
