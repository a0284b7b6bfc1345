#pragma once
// The symbology a label's barcode takes from the product's code, chosen when the label prints: a valid
// EAN-13 as EAN-13, other digit runs as Code 39 (odd length) or Interleaved 2 of 5 (even length), texts as
// Code 39 when every character fits it, else Code 128.
#include <optional>

#include <QString>

#include "platform/report/ReportTemplate.h"

// Empty when the code cannot be printed as any of them (empty, or a character outside printable ASCII).
std::optional<qz::report::BarcodeKind> SimbologiaEtq(const QString &aCodigo);
