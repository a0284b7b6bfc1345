/*
 * Reads the computer's name on request and, separately, keeps one stored name behind a mutex.
 */
#include "base/NomeComputador.h"

#include <exception>
#include <mutex>

#include "platform/os/SystemInfo.h"

namespace {

std::mutex g_mutex;
QString g_nome;

} // namespace

QString NomeComputador() {
    try {
        return qz::os::computerName().left(250);
    } catch (const std::exception &) {
        return {};
    }
}

QString NomeComputadorAtual() {
    std::lock_guard lock(g_mutex);
    // The returned copy is made before the lock is released.
    return g_nome;
}

void SetNomeComputadorAtual(const QString &nome) {
    std::lock_guard lock(g_mutex);
    g_nome = nome;
}
