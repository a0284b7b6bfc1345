// Prints the cells of the first sheet of a workbook, one "REF<TAB>value" line each, read independently of
// the writer: unzip with QuaZip, resolve shared strings. A process of its own, because QuaZip exports the
// zip library's function names with its own calling conventions and the workbook writer in the tests'
// process would call them.
#include <cstdio>

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

QByteArray entry(QuaZip &zip, const QString &name) {
    if (!zip.setCurrentFile(name)) return {};
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    QuaZip zip(QString::fromLocal8Bit(argv[1]));
    if (!zip.open(QuaZip::mdUnzip)) return 1;
    QStringList shared;
    {
        QXmlStreamReader x(entry(zip, QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                current.clear();
            else if (x.isStartElement() && x.name() == QLatin1String("t"))
                current += x.readElementText();
            else if (x.isEndElement() && x.name() == QLatin1String("si"))
                shared << current;
        }
    }
    QXmlStreamReader x(entry(zip, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            type = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            QString text = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
            text.replace(u'\n', QStringLiteral("\\n"));
            std::printf("%s\t%s\n", ref.toUtf8().constData(), text.toUtf8().constData());
        }
    }
    return x.hasError() ? 1 : 0;
}
