#pragma once
// The open forms that take the broadcast window messages, in the order they opened. A form adds its message
// target when it opens and takes it out when it closes; the first one added makes AvisaTodosForms post
// message 1126 to every form of the list.
#include <vector>

#include "platform/ui/MessageTarget.h"

class TListaForms {
public:
    static constexpr int wmAtualizaDireitos = 1126;

    // Thread-safe.
    static void Adiciona(qz::ui::MessageHandle form);
    static void Remove(qz::ui::MessageHandle form);
    static std::vector<qz::ui::MessageHandle> Forms();
    // Posts the message (wParam and lParam 0) to every form of the list; returns how many took it.
    static int PostaTodos(int msg);
};
