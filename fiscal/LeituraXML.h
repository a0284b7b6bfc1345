#pragma once
// The fiscal documents' path reader: a comma path of element names ("nfeProc,NFe,infNFe,emit", a selector
// may carry an attribute text as written, `det nItem="3"`) walked by plain text search, first match wins.
// It never builds a tree and never fails on a missing element: an absent value is the empty text. The NF-e
// copy ignores letter case and splits memory-table field names at underscores into more selectors.
#include <QString>

#include "platform/core/Currency.h"

namespace qz::db {
class MemTable;
}

enum class CaixaXML { Ignora, Exata };

// The trimmed, decoded text of the first element aTag inside the node at aPath (the whole document when the
// path is empty); only the plain start tag "<tag>" counts.
QString LeTagXML(const QString &aXML, const QString &aTag, const QString &aPath,
                 CaixaXML aCaixa = CaixaXML::Ignora);
// The raw text of the node at aPath, from after its start-tag name to its closing tag.
QString LeNoXML(const QString &aXML, const QString &aPath, CaixaXML aCaixa = CaixaXML::Ignora);
// The value of the first aAtrib="…" after the start of the node at aPath, trimmed, not decoded.
QString LeAtributoXML(const QString &aXML, const QString &aAtrib, const QString &aPath,
                      CaixaXML aCaixa = CaixaXML::Ignora);
// The four references &amp; &lt; &gt; &quot; replaced, in one pass.
QString DecodificaXML(const QString &aTexto);
// A number written with a decimal point whatever the locale; empty or unreadable text gives 0.
double ValorXML(const QString &aTexto);
// A money value: the decimal text itself when it is one (no binary fraction gets in), else ValorXML; a value
// beyond what money holds raises EVeltrin, naming aCampo when given.
qz::Currency ValorMoedaXML(const QString &aTexto, const QString &aCampo = {});
// Leading and trailing blanks and control characters removed.
QString TrimXML(QStringView aTexto);

// Fills the current row (in insert or edit state) of aTabela: each field takes the tag of its name at aPath;
// an empty value leaves the field as it is. With CaixaXML::Ignora a name's parts before underscores are more
// selectors (`ICMS_vBC` reads `vBC` at aPath + ",ICMS"). A text an integer field cannot take raises EVeltrin.
void CarregaCamposXML(qz::db::MemTable &aTabela, const QString &aPath, const QString &aXML,
                      CaixaXML aCaixa = CaixaXML::Ignora);
// One posted row per plain "<aElemento>…</aElemento>" inside the node at aPath.
void CarregaListaXML(qz::db::MemTable &aTabela, const QString &aPath, const QString &aElemento,
                     const QString &aXML, CaixaXML aCaixa = CaixaXML::Ignora);

// The print modules' shared texts. CPF 3.3.3-2, length unchecked; CNPJ of 13, 14 or 15 digits grouped, any
// other length unchanged.
QString MascaraCPF(const QString &aCPF);
QString MascaraCNPJ(const QString &aCNPJ);
// "dd/mm/yyyy hh:nn:ss" taken by position from an XML date-time; the zone is dropped.
QString DataHoraXML(const QString &aDataHora);
// Groups of four separated by one blank.
QString ChaveEmGrupos(const QString &aChave);
