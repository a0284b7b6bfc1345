#pragma once
// The optional progress callback of the maintenance routines: the task shown to the user, the position and
// the total. A routine whose callback is empty reports nothing.
#include <cstdint>
#include <functional>

#include <QString>

using TProgressoEv = std::function<void(const QString &aTarefa, std::uint32_t aPos, std::uint32_t aTotal)>;
