#pragma once
// The common routines of the base unit, in one include.
#include "objects/InfoCampanha.h"
#include "objects/qzBaseArquivos.h"
#include "objects/qzBaseDocumentos.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzBaseRegistros.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzChromium.h"
#include "objects/qzLang.h"
