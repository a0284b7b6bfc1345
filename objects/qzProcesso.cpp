#include "objects/qzProcesso.h"

TqzProcesso &TqzProcesso::Get() {
    static TqzProcesso processo;
    return processo;
}
