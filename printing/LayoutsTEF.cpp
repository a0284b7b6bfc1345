/*
 * Chooses a card voucher layout from constant tables and turns it into the XML template of a
 * report. The two choosing functions return pointers to constants that live as long as the
 * program, so callers neither free nor change them. ModeloLayoutTEF then takes the chosen layout
 * by reference, which means a null result has to be handled before that call.
 */
#include "printing/LayoutsTEF.h"

#include <QString>

namespace {

// The card client's texts are 12-pixel (9 pt) lines on the normal roll, 8-pixel (6 pt) on the reduced one.
constexpr LayoutTEF frTEFCli{"frTEFCli", "CompCli", 73, 9};
constexpr LayoutTEF frTEFLoja{"frTEFLoja", "CompLoja", 73, 9};
constexpr LayoutTEF frTefRed{"frTefRed", "CompCliRed", 73, 9};
// The standard text has one layout for both copies, and its normal paper is half a millimetre
// wider than that of the others.
constexpr LayoutTEF frTEFPadrao{"frTEFPadrao", "CompPadrao", 73.5, 9};
// The reduced layouts show the same fields as the normal ones; only name, paper width and font
// size differ.
constexpr LayoutTEF frTEFCli_Red{"frTEFCli_Red", "CompCli", 56, 6};
constexpr LayoutTEF frTEFLoja_Red{"frTEFLoja_Red", "CompLoja", 56, 6};
constexpr LayoutTEF frTEFRed_Red{"frTEFRed_Red", "CompCliRed", 56, 6};
constexpr LayoutTEF frTEFPadrao_Red{"frTEFPadrao_Red", "CompPadrao", 56, 6};
constexpr LayoutTEF frTEFCanc{"frTEFCanc", "CompCanc", 73, 9};
constexpr LayoutTEF frTEFCanc_Red{"frTEFCanc_Red", "CompCanc", 56, 6};

// Height and margin are in millimetres, like the paper width, and hold for every layout.
constexpr double AlturaPapel = 279.4;
constexpr double Margem = 2;

} // namespace

const LayoutTEF *EscolheLayoutTEF(CopiaTEF aCopia, int aCodigo, int aTamImp) {
    // [TamImp][code]
    static constexpr const LayoutTEF *cliente[2][3] = {{&frTEFCli, &frTEFPadrao, &frTefRed},
                                                       {&frTEFCli_Red, &frTEFPadrao_Red, &frTEFRed_Red}};
    // Only code 0 differs between the two tables; codes 1 and 2 lead to the same layouts for the
    // customer's and the shop's copy.
    static constexpr const LayoutTEF *loja[2][3] = {{&frTEFLoja, &frTEFPadrao, &frTefRed},
                                                    {&frTEFLoja_Red, &frTEFPadrao_Red, &frTEFRed_Red}};
    // The range check must stay ahead of the table access, since both values index the arrays
    // directly.
    if (aTamImp < 0 || aTamImp > 1 || aCodigo < 0 || aCodigo > 2) return nullptr;
    return aCopia == CopiaTEF::Cliente ? cliente[aTamImp][aCodigo] : loja[aTamImp][aCodigo];
}

const LayoutTEF *LayoutCancTEF(int aTamImp) {
    if (aTamImp == 0) return &frTEFCanc;
    if (aTamImp == 1) return &frTEFCanc_Red;
    return nullptr;
}

QByteArray ModeloLayoutTEF(const LayoutTEF &aLayout) {
    // The memo fills the paper between the two side margins: 73 mm gives 69 mm, 56 mm gives 52 mm.
    const double largura = aLayout.largura - 2 * Margem;
    // Each arg() fills every place of the lowest number left, so the calls must keep the order %1
    // to %7. %4 serves all four margins, and %5 is both the memo's name and the field it shows.
    // The field name needs quotes inside an XML attribute, hence &#34;.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<Report Name=\"%1\" Copies=\"1\">\n"
                          "  <Page PaperWidth=\"%2\" PaperHeight=\"%3\" LeftMargin=\"%4\" TopMargin=\"%4\" "
                          "RightMargin=\"%4\" BottomMargin=\"%4\">\n"
                          "    <Band Kind=\"MasterData\" Name=\"Comprovante\" DataSet=\"dbTEF\" Height=\"5\" "
                          "Stretch=\"1\">\n"
                          "      <Memo Name=\"%5\" Left=\"0\" Top=\"0\" Width=\"%6\" Height=\"5\" "
                          "FontSize=\"%7\" WordWrap=\"1\" Stretch=\"1\" Text=\"[dbTEF.&#34;%5&#34;]\"/>\n"
                          "    </Band>\n"
                          "  </Page>\n"
                          "</Report>\n")
        .arg(QString::fromLatin1(aLayout.nome))
        .arg(aLayout.largura)
        .arg(AlturaPapel)
        .arg(Margem)
        .arg(QString::fromLatin1(aLayout.campo))
        .arg(largura)
        .arg(aLayout.fonte)
        .toUtf8();
}
