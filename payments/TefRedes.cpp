/*
 * Translates a card network's index into its code or its display name through one constant table.
 * Both lookups share the same search and differ in the column they return and the text they fall
 * back on.
 */
#include "payments/TefRedes.h"

#include <array>

namespace qz::payments {
namespace {

struct Rede {
    int indice;
    const char *codigo;
    const char *nome;
};

// Indices have gaps, so a row's position is not its index. Codes repeat (0 and 44 both give
// "VISANET"), so an index cannot be recovered from its code. The array size must follow the rows:
// too small does not compile, too large adds rows with null texts.
constexpr std::array<Rede, 40> kRedes{{
    {0, "VISANET", "Cielo"},
    {1, "REDECARD", "Rede"},
    {4, "BANRISUL", "Banrisul / Vero"},
    {6, "CSHOP", "Credi-Shop"},
    {8, "TRIBANCO", "Tricard"},
    {9, "POLICARD", "Policard"},
    {11, "FANCARD", "Fancard"},
    {12, "BANCRED", "Bancredcard"},
    {13, "BCARD", "Banesecard"},
    {14, "ACCORD", "Accord"},
    {15, "COOPERCR", "Coopercred"},
    {16, "ORGCARD", "Orgcard"},
    {17, "GETNET", "Getnet / Santander"},
    {18, "REPOM", "Rede Estrada"},
    {19, "VLCARD", "Valecard"},
    {20, "MUXX", "Pay&Go Net"},
    {21, "TKTCAR", "Ticket Car"},
    {22, "PREMMIA", "FTC"},
    {23, "NEUS", "Neus"},
    {25, "ALGORIX", "Algorix"},
    {26, "SENFF", "Senff"},
    {27, "VERYCARD", "Verycard"},
    {43, "FILLIP", "Fillip"},
    {44, "VISANET", "Cielo - Pay&Go Web"},
    {45, "ELAVON", "Elavon"},
    {46, "LIBCARD", "Libercard"},
    {47, "RV", "RV"},
    {48, "FSTDATA", "FirstaData / Bin"},
    {49, "FDCORBAN", "Correspondente bancário FirstData"},
    {50, "CONDUCT", "Conductor"},
    {52, "REDECARD", "Rede – Pay&Go Web"},
    {53, "CREDSYST", "CredSystem"},
    {54, "ICARDS", "Infocards"},
    {56, "NDDCARGO", "NDDCargo"},
    {57, "BANRISUL", "Banrisul – Pay&Go Web"},
    {58, "GLOBAL", "Global Payments"},
    {59, "GAX", "Gax/3ia"},
    {60, "STONE", "Stone"},
    {61, "DMCARD", "DM Card"},
    {62, "CTF", "CTF"},
}};

// Compares the index field row by row; a gap such as 2 gives null, which each caller turns into
// its own text.
const Rede *acha(int aIndice) {
    for (const Rede &r : kRedes)
        if (r.indice == aIndice) return &r;
    return nullptr;
}

} // namespace

QString CodigoRede(int aIndice) {
    const Rede *r = acha(aIndice);
    return r ? QString::fromUtf8(r->codigo) : QStringLiteral("Bandeira não encontrada");
}

QString NomeRede(int aIndice) {
    const Rede *r = acha(aIndice);
    // The source texts hold accents and long dashes, hence the UTF-8 decoding.
    return r ? QString::fromUtf8(r->nome) : QStringLiteral("Outros");
}

} // namespace qz::payments
