#pragma once
// The sales list's cell texts are the transaction lists' shared ones.
#include "shell/CelulasTran.h"
