#pragma once
// The print templates this release delivers (data/templates): the sale and order receipts on a roll, as text
// and on an A4 sheet, the debt-payment receipts in the same three forms and the A4 label sheet, each with its
// description, written as the "newDoc.db" that the store server merges into Doc at its start
// (TDM::ImportNewDoc).
#include <functional>

#include <QString>

// Writes the file; throws qz::db::Error when it cannot. An existing file is left as it is (false).
// aAindaTem, when given, is asked of each template an earlier release already delivered: only those the
// store still has go into the file (a template the shop removed stays removed); the new ones always go.
bool GravaModelosEntregues(const QString &aArquivo,
                           const std::function<bool(const QString &aUID)> &aAindaTem = {});

// The UID of the delivered graphic template of the document type on an A4 sheet; empty when none.
QString ModeloEntregueFolha(int aTipo);
