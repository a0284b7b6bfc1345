/*
 * Holds the one shared slot table, built on first use.
 */
#include "sales/GanchosVendas.h"

TGanchosVendas &GanchosVendas() {
    static TGanchosVendas g;
    return g;
}
