// Record and list texts read strictly where the store server posts them, and by the lenient rule everywhere
// else.
#include <gtest/gtest.h>

#include "objects/qzBaseNumeros.h"
#include "objects/qzBaseRegistros.h"
#include "objects/qzRegistroTexto.h"

// An element counts only once its delimiter has been read. What follows the last delimiter is an
// unfinished tail, which the lenient rule drops and the strict rule refuses.
TEST(StrictReading, AListThatLostItsLastDelimiterDropsItElsewhereAndIsRefusedWhenStrict) {
    const QString d = DelimLista(21);
    struct Caso {
        const char *oque;
        QString texto;
        std::vector<QString> lenient;
        bool recusada;
    };
    const std::vector<Caso> casos = {
        {"whole", "a" + d + "b" + d, {"a", "b"}, false},
        {"empty", "", {}, false},
        {"the last element lost its delimiter", "a" + d + "b", {"a"}, true},
        {"the only element lost its delimiter", "a", {}, true},
        {"a delimiter of another level", "a" + DelimLista(14), {}, true},
    };
    // The lenient call has to come before the guard. The guard is local to the loop body, so it
    // ends with each pass and the next case starts lenient again.
    for (const Caso &c : casos) {
        EXPECT_EQ(SeparaLista(c.texto, 21), c.lenient) << c.oque;
        TLeituraEstrita estrita;
        if (c.recusada)
            EXPECT_THROW(SeparaLista(c.texto, 21), ERegistroDanificado) << c.oque;
        else
            EXPECT_EQ(SeparaLista(c.texto, 21), c.lenient) << c.oque;
    }
    // No guard is alive here, so the tail "a" is dropped again instead of throwing.
    EXPECT_EQ(SeparaLista("a", 21), std::vector<QString>{}) << "the rule comes back when the guard goes";
}

TEST(StrictReading, NumbersThatAreNoFiniteNumberReadAsZeroElsewhereAndAreRefusedWhenStrict) {
    const QString f = DelimCampo(20);
    for (const char *texto :
         {"NaN", "Inf", "-inf", " 1.00000000000000E+9999", "1e309", "dois", "", "1.5x", ".", "1e", "--1"}) {
        // The 2.5 behind the bad text shows that the lenient read consumes the bad field: Numero
        // gives 0 and Moeda then reads the next field, not the same one. 1e309 is in the list
        // because it exceeds the largest double, about 1.8e308.
        TqzLeRegistro lenient(QString::fromLatin1(texto) + f + FloatToStrPonto(2.5) + f, 20);
        EXPECT_EQ(lenient.Numero(), 0) << texto;
        EXPECT_EQ(lenient.Moeda(), qz::Currency::fromString("2.5")) << texto;
        TLeituraEstrita estrita;
        // Each strict call gets its own reader, so neither check depends on where a throw left the
        // other.
        TqzLeRegistro estrito(QString::fromLatin1(texto) + f, 20);
        EXPECT_THROW(estrito.Numero(), ERegistroDanificado) << texto;
        TqzLeRegistro moeda(QString::fromLatin1(texto) + f, 20);
        EXPECT_THROW(moeda.Moeda(), ERegistroDanificado) << texto;
    }
    TLeituraEstrita estrita;
    TqzLeRegistro valido(FloatToStrPonto(-12.35) + f + QStringLiteral("7") + f, 20);
    EXPECT_DOUBLE_EQ(valido.Numero(), -12.35);
    EXPECT_EQ(valido.Moeda(), qz::Currency::fromInt(7));
    // Near the edge of a double and in the shorter forms, a number is still a number.
    for (const auto &[texto, v] : {std::pair{"1E+0300", 1e300},
                                   {"-2.5e+307", -2.5e307},
                                   {" +.5E-0002", 0.005},
                                   {"5.", 5.0},
                                   {"0000000000000000000000000000007", 7.0}}) {
        // Still under the guard declared above the loop, so a form wrongly refused would throw
        // here.
        TqzLeRegistro r(QString::fromLatin1(texto) + f, 20);
        EXPECT_DOUBLE_EQ(r.Numero(), v) << texto;
    }
    TqzLeRegistro vazio(QString(), 20);
    EXPECT_EQ(vazio.Moeda(), qz::Currency()) << "an empty record is no record, not a damaged one";
}
