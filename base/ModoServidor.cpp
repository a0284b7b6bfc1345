/*
 * Keeps one process-wide flag, false until set, that several threads may use.
 */
#include "base/ModoServidor.h"

#include <atomic>

namespace {
std::atomic<bool> modo{false};
}

void SetModoServidor(bool aServidor) {
    modo.store(aServidor);
}

bool ModoServidor() {
    return modo.load();
}
