#include "ApplePerson.h"
