#include "FileDialogSavePanel.h"
