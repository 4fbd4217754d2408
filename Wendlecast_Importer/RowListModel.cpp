#include "RowListModel.h"
