#pragma once
// The print templates this release delivers to a new store: the roll receipt and the text receipt for sales
// and orders, and the roll receipt of debt payments (data/templates), written as the "newDoc.db" that the
// store server merges into Doc at its start (TDM::ImportNewDoc).
#include <QString>

// Writes the file; throws qz::db::Error when it cannot. An existing file is left as it is (false).
bool GravaModelosEntregues(const QString &aArquivo);
