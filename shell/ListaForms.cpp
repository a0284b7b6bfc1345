/*
 * Keeps one process-wide list of message handles behind a mutex and posts broadcasts to a copy of
 * it.
 */
#include "shell/ListaForms.h"

#include <algorithm>
#include <mutex>

#include "objects/qzBaseArquivos.h"

namespace {

std::mutex mutexLista;

std::vector<qz::ui::MessageHandle> &Lista() {
    static std::vector<qz::ui::MessageHandle> lista;
    return lista;
}

// However many forms are added, the callback is installed once, before the list is locked.
void InstalaAviso() {
    static std::once_flag instalado;
    std::call_once(instalado, [] {
        SetAvisaTodosForms([] { TListaForms::PostaTodos(TListaForms::wmAtualizaDireitos); });
    });
}

} // namespace

void TListaForms::Adiciona(qz::ui::MessageHandle form) {
    InstalaAviso();
    std::lock_guard lock(mutexLista);
    // A handle added twice is kept once, so it gets each broadcast once.
    if (std::find(Lista().begin(), Lista().end(), form) == Lista().end()) Lista().push_back(form);
}

void TListaForms::Remove(qz::ui::MessageHandle form) {
    std::lock_guard lock(mutexLista);
    std::erase(Lista(), form);
}

std::vector<qz::ui::MessageHandle> TListaForms::Forms() {
    std::lock_guard lock(mutexLista);
    return Lista();
}

int TListaForms::PostaTodos(int msg) {
    int postadas = 0;
    // Iterating over the copy leaves the mutex free while posting; a handle that refuses the post
    // is not counted.
    for (qz::ui::MessageHandle form : Forms())
        if (qz::ui::MessageTarget::post(form, msg)) ++postadas;
    return postadas;
}
