/*
 * Holds the single set of slots, built on first use.
 */
#include "products/GanchosProdutos.h"

TGanchosProdutos &GanchosProdutos() {
    static TGanchosProdutos g;
    return g;
}
