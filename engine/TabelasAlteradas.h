#pragma once
// After each commit of the engine the host learns which announced store tables the transaction wrote (its
// lock list), so that it can tell the other terminals (event 11046). One number per table, once per commit.
#include <cstdint>
#include <functional>
#include <vector>

#include <QStringList>

using TTabelasAlteradasSink = std::function<void(const std::vector<std::uint8_t> &aTabelas)>;

// Installed by the host; an empty sink drops the notices. Thread-safe; returns the sink it replaced.
TTabelasAlteradasSink SetTabelasAlteradasSink(TTabelasAlteradasSink sink);
// The announced numbers of these store tables, each once, in the order of the table numbers.
std::vector<std::uint8_t> TabelasAvisadasDe(const QStringList &aTabelas);
// Called on the thread that committed; a sink that throws is logged and ignored. Nothing for no number.
void EnviaTabelasAlteradas(const QStringList &aTabelas);
