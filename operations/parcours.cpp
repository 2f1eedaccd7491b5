#include "operations/parcours.h"
