/*
 * Keeps a note of one load tied to a sale in a local ini file, so it can be read back later. Anota
 * writes the note, Le rebuilds the same structure from it and Esquece deletes it. The file is the
 * only state they share, so a key or separator changed in the writer must change in the reader
 * too.
 */
#include "CargaDaVenda.h"

#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "IniFile.h"

#include <QDebug>
#include <QFile>

#include <exception>

namespace CargaDaVenda {

namespace {

QString Arquivo() { return CaminhoLocal(QStringLiteral("CargaDaVenda.ini")); }
const QString Secao = QStringLiteral("CARGA");
// Indexed by the numeric value of TTipo when writing and cast back when reading, so the order must
// match the enum: "PREVENDA" is found at 1 and becomes TTipo(1).
const char* const Tipos[] = {"COMANDA", "PREVENDA", "VENDAEXTERNA"};

}  // namespace

// Only the path is given here; Anota, Le and Esquece leave that file alone.
QString ArquivoVendaExterna() { return CaminhoLocal(QStringLiteral("vitem.venda")); }

void Anota(const TCarga& Carga)
{
    TIniFile ini = TIniFile::DoTexto(QString());
    ini.WriteString(Secao, QStringLiteral("TIPO"), QLatin1String(Tipos[int(Carga.Tipo)]));
    ini.WriteInteger(Secao, QStringLiteral("VENDA"), Carga.IdVenda);
    ini.WriteString(Secao, QStringLiteral("TIPOCOMANDA"), Carga.TipoComanda);
    ini.WriteInteger(Secao, QStringLiteral("EMPRESA"), Carga.IdEmpresa);
    ini.WriteInteger(Secao, QStringLiteral("COMANDA"), Carga.IdComanda);
    ini.WriteInteger(Secao, QStringLiteral("PRIMEIRO"), Carga.Primeiro);
    ini.WriteBool(Secao, QStringLiteral("PAGAMENTOS"), Carga.Pagamentos);
    ini.WriteString(Secao, QStringLiteral("PREVENDAS"), Carga.PreVendas);
    ini.WriteString(Secao, QStringLiteral("LISTAPREVENDAS"), Carga.ListaPreVendas.join(u'|'));
    ini.WriteString(Secao, QStringLiteral("LISTACOMANDAS"), Carga.ListaComandas.join(u'|'));
    QStringList linhas;
    for (int l : Carga.LinhasMesas)
        linhas << QString::number(l);
    ini.WriteString(Secao, QStringLiteral("LINHASMESAS"), linhas.join(u'|'));
    // The note is composed in memory first and handed over in a single write.
    GravaArquivoInteiro(Arquivo(), ini.Texto().toUtf8());
}

std::optional<TCarga> Le()
{
    if (!QFile::exists(Arquivo()))
        return std::nullopt;
    const TIniFile ini(Arquivo());
    const QString tipo = ini.ReadString(Secao, QStringLiteral("TIPO"));
    TCarga c;
    int i = 0;
    while (i < 3 && tipo != QLatin1String(Tipos[i]))
        ++i;
    c.IdVenda = ini.ReadInteger(Secao, QStringLiteral("VENDA"));
    // i is 3 when no known type matched. The file stays on disk, and the caller gets the same
    // empty result as with no note.
    if (i == 3 || c.IdVenda <= 0) {
        qWarning().noquote() << "CargaDaVenda: nota ilegível";
        return std::nullopt;
    }
    c.Tipo = TTipo(i);
    c.TipoComanda = ini.ReadString(Secao, QStringLiteral("TIPOCOMANDA"));
    c.IdEmpresa = ini.ReadInteger(Secao, QStringLiteral("EMPRESA"));
    c.IdComanda = ini.ReadInteger(Secao, QStringLiteral("COMANDA"));
    c.Primeiro = qMax(0, ini.ReadInteger(Secao, QStringLiteral("PRIMEIRO")));
    // A note without this key reads as true.
    c.Pagamentos = ini.ReadBool(Secao, QStringLiteral("PAGAMENTOS"), true);
    c.PreVendas = ini.ReadString(Secao, QStringLiteral("PREVENDAS"));
    c.ListaPreVendas = ini.ReadString(Secao, QStringLiteral("LISTAPREVENDAS")).split(u'|', Qt::SkipEmptyParts);
    c.ListaComandas = ini.ReadString(Secao, QStringLiteral("LISTACOMANDAS")).split(u'|', Qt::SkipEmptyParts);
    // Entries that are not positive integers are dropped: "12|x|0|7" gives 12 and 7.
    for (const QString& l : ini.ReadString(Secao, QStringLiteral("LINHASMESAS")).split(u'|', Qt::SkipEmptyParts))
        if (const int id = l.toInt(); id > 0)
            c.LinhasMesas << id;
    return c;
}

void Esquece()
{
    // The folder is synchronised only after a file was really removed.
    if (QFile::remove(Arquivo()))
        SincronizaPasta(Arquivo());
}

}  // namespace CargaDaVenda
