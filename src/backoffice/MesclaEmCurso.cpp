/*
 * Keeps on disk, as an INI file with one section per pre-sale, what is needed to rebuild the
 * headers and items of a merge after a stop. Anota writes the sections before the merge commits,
 * Confirma flags them afterwards, Pendentes turns them back into objects, and Tira erases them and
 * then gives back the back-office claims. A change loads the whole note with Le, edits it in
 * memory and hands it to Grava, which rewrites or deletes the file. The file's presence is itself
 * state: Existe looks at nothing else, so an empty note must not stay behind.
 */
#include "MesclaEmCurso.h"

#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "IniFile.h"
#include "ReservaDocumento.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcMesclaEmCurso, "pdv.mesclaemcurso")

namespace MesclaEmCurso {

namespace {

QString Arquivo() { return CaminhoLocal(QStringLiteral("MesclaEmCurso.ini")); }
const QString Prefixo = QStringLiteral("PREVENDA");

QString Secao(int Id) { return Prefixo + QString::number(Id); }
// The reverse of Secao: "PREVENDA12" gives 12, whatever the case of the prefix. Another name, or a
// tail that is no number, gives 0, which Pendentes skips.
int IdDaSecao(const QString& Secao)
{
    return Secao.startsWith(Prefixo, Qt::CaseInsensitive) ? Secao.mid(Prefixo.size()).toInt() : 0;
}

QString Decimal(double Valor) { return QString::number(Valor, 'f', 6); }
double Decimal(const TIniFile& Ini, const QString& Secao, const QString& Chave)
{
    return Ini.ReadString(Secao, Chave).toDouble();
}

// The note parsed from its text into an object with no path of its own: edits reach the disk
// through Grava. A missing file gives an empty note, so the first Anota needs no case of its own.
TIniFile Le()
{
    if (!QFile::exists(Arquivo()))
        return TIniFile::DoTexto(QString());
    return TIniFile::DoTexto(TIniFile(Arquivo()).Texto());
}

// The note as Ini holds it; removed when nothing is left. Raises on failure.
void Grava(const TIniFile& Ini)
{
    if (Ini.ReadSections().isEmpty()) {
        if (QFile::exists(Arquivo())) {
            if (!QFile::remove(Arquivo()))
                throw Exception(QStringLiteral("Não foi possível apagar %1").arg(Arquivo()));
            // Deleting changes the folder's entry rather than a file's content, hence a sync of
            // the folder.
            SincronizaPasta(Arquivo());
        }
        return;
    }
    GravaArquivoInteiro(Arquivo(), Ini.Texto().toUtf8());
}

// Passed to TemReserva; the statements below spell the table's name out themselves, so the two
// must be changed together.
const QString cTabela = QStringLiteral("PRE_VENDA_CABECALHO");

// Why the back office does not hold pre-sale Id merged by this till (its merge made "M"
// with this till's claim, TERMINAL_RESERVA, which stays until its trace is done); empty
// when it does. Raises when it cannot be read.
QString NaoEDesteCaixa(int Id)
{
    const QSqlDatabase db = ConsultaBanco::Balcao();
    // A back office without the claim column is asked for SITUACAO alone; the owner is then taken
    // to be this till, so "M" is enough to pass.
    const bool reserva = ReservaDocumento::TemReserva(db, cTabela);
    QSqlQuery q(db);
    ConsultaBanco::Executa(q,
                           QStringLiteral("select SITUACAO%1 from PRE_VENDA_CABECALHO where ID = ?")
                               .arg(reserva ? QStringLiteral(", TERMINAL_RESERVA") : QString()),
                           {Id});
    if (!q.next())
        return QStringLiteral("não existe na retaguarda");
    const QString situacao = q.value(0).toString().trimmed();
    if (situacao != QLatin1String("M"))
        return QStringLiteral("não foi mesclada (situação %1)").arg(situacao.isEmpty() ? QStringLiteral("vazia") : situacao);
    const QString dono = reserva ? q.value(1).toString().trimmed() : ReservaDocumento::Terminal();
    if (dono != ReservaDocumento::Terminal())
        return dono.isEmpty() ? QStringLiteral("mesclada sem caixa que a emita (rastro já feito)")
                              : QStringLiteral("mesclada pelo ") + ReservaDocumento::NomeDoTerminal(dono);
    return QString();
}

// The merge's claim on Ids given back, their trace done: a note that names them again is
// no longer this till's. Failures are only logged.
void LiberaMescladas(const QList<int>& Ids)
{
    try {
        const QSqlDatabase db = ConsultaBanco::Balcao();
        if (!ReservaDocumento::TemReserva(db, cTabela))
            return;
        QSqlQuery q(db);
        // The conditions on SITUACAO and TERMINAL_RESERVA make the update touch no row when the
        // pre-sale is no longer merged or another till claims it. A failure ends the loop, so the
        // ids after it keep their claims.
        for (int id : Ids)
            ConsultaBanco::Executa(q,
                                   QStringLiteral("update PRE_VENDA_CABECALHO set TERMINAL_RESERVA = null where ID = ? "
                                                  "and SITUACAO = 'M' and TERMINAL_RESERVA = ?"),
                                   {id, ReservaDocumento::Terminal()});
    } catch (const std::exception& E) {
        qCWarning(lcMesclaEmCurso) << "pré-vendas" << Ids << "mescladas: caixa não liberado na retaguarda:" << E.what();
    }
}

}  // namespace

void Anota(const QList<TPreVendaCabecalhoVO>& Cabecalhos, const QList<TPreVendaDetalheVO>& Itens)
{
    TIniFile ini = Le();
    for (const TPreVendaCabecalhoVO& c : Cabecalhos) {
        const QString s = Secao(c.Id);
        // A section left by an earlier attempt goes first: if it had three items and this one has
        // two, its ITEM3_ keys would otherwise linger. Sections of other pre-sales stay as they
        // are.
        ini.EraseSection(s);
        ini.WriteInteger(s, QStringLiteral("CONFIRMADA"), 0);
        ini.WriteString(s, QStringLiteral("VALOR"), Decimal(c.Valor));
        ini.WriteInteger(s, QStringLiteral("ID_PESSOA"), c.IdPessoa);
        ini.WriteString(s, QStringLiteral("NOME_DESTINATARIO"), c.NomeDestinatario);
        ini.WriteString(s, QStringLiteral("CPF_CNPJ_DESTINATARIO"), c.CpfCnpjDestinatario);
        int n = 0;
        // Itens is one flat list for all the headers, so each header picks its own by IdPreVenda
        // and numbers them from 1. Items of pre-sales 7, 8, 7 give PREVENDA7 the keys ITEM1_ and
        // ITEM2_ with ITENS=2, and PREVENDA8 ITEM1_ with ITENS=1.
        for (const TPreVendaDetalheVO& i : Itens) {
            if (i.IdPreVenda != c.Id)
                continue;
            const QString p = QStringLiteral("ITEM%1_").arg(++n);
            ini.WriteInteger(s, p + QStringLiteral("ID_PRODUTO"), i.IdProduto);
            ini.WriteInteger(s, p + QStringLiteral("ITEM"), i.Item);
            ini.WriteString(s, p + QStringLiteral("QUANTIDADE"), Decimal(i.Quantidade));
            ini.WriteString(s, p + QStringLiteral("VALOR_UNITARIO"), Decimal(i.ValorUnitario));
            ini.WriteString(s, p + QStringLiteral("VALOR_TOTAL"), Decimal(i.ValorTotal));
            ini.WriteString(s, p + QStringLiteral("CANCELADO"), i.Cancelado);
            ini.WriteString(s, p + QStringLiteral("GTIN_PRODUTO"), i.GtinProduto);
            ini.WriteString(s, p + QStringLiteral("NOME_PRODUTO"), i.NomeProduto);
            ini.WriteString(s, p + QStringLiteral("UNIDADE_PRODUTO"), i.UnidadeProduto);
            ini.WriteString(s, p + QStringLiteral("ECF_ICMS_ST"), i.ECFICMS);
        }
        ini.WriteInteger(s, QStringLiteral("ITENS"), n);
    }
    // One write after the loop: the pre-sales of a merge enter the file together, and a failure
    // reaches the caller before it commits.
    Grava(ini);
}

void Confirma(const QList<int>& Ids)
{
    try {
        TIniFile ini = Le();
        // Ids without a section are passed over: writing the flag would create a section holding
        // nothing else, which Pendentes could read as a pre-sale of value 0 without items.
        for (int id : Ids)
            if (ini.SectionExists(Secao(id)))
                ini.WriteInteger(Secao(id), QStringLiteral("CONFIRMADA"), 1);
        Grava(ini);
    } catch (const std::exception& E) {
        qCWarning(lcMesclaEmCurso) << "mesclagem não confirmada na anotação:" << E.what();
    }
}

void Tira(const QList<int>& Ids)
{
    if (!Existe())
        return;
    TIniFile ini = Le();
    QList<int> tiradas;
    for (int id : Ids)
        if (ini.SectionExists(Secao(id))) {
            ini.EraseSection(Secao(id));
            tiradas << id;
        }
    if (tiradas.isEmpty())
        return;
    // The note is written before the claims go. If Grava raises, the claims are untouched and
    // Pendentes can still recognise these pre-sales as this till's; the other order could leave
    // noted pre-sales that no longer pass its check.
    Grava(ini);
    LiberaMescladas(tiradas);
}

bool Existe() { return QFile::exists(Arquivo()); }

void Pendentes(QList<TPreVendaCabecalhoVO>& Cabecalhos, QList<TPreVendaDetalheVO>& Itens, const QList<int>& Exceto)
{
    if (!Existe())
        return;
    TIniFile ini = Le();
    QList<int> alheias;
    for (const QString& s : ini.ReadSections()) {
        const int id = IdDaSecao(s);
        if (id <= 0 || Exceto.contains(id))
            continue;
        // A claim to check, whatever the note says of it (CONFIRMADA included): only the
        // back office tells that this till merged it and still owes its trace.
        try {
            if (const QString porque = NaoEDesteCaixa(id); !porque.isEmpty()) {
                qCWarning(lcMesclaEmCurso).noquote()
                    << QStringLiteral("pré-venda %1 anotada para mesclagem %2: não é emitida e cancelada por este caixa")
                           .arg(id)
                           .arg(porque);
                // Collected here and erased after the loop, in one rewrite of the file.
                alheias << id;
                continue;
            }
        } catch (const std::exception& E) {
            // Not knowing is not a refusal: the section stays in the note and the pre-sale is left
            // out of the lists, to be checked again at the next call.
            qCWarning(lcMesclaEmCurso) << "pré-venda" << id << "da mesclagem não conferida na retaguarda:" << E.what();
            continue;
        }
        TPreVendaCabecalhoVO c;
        c.Id = id;
        c.Valor = Decimal(ini, s, QStringLiteral("VALOR"));
        c.IdPessoa = ini.ReadInteger(s, QStringLiteral("ID_PESSOA"));
        c.NomeDestinatario = ini.ReadString(s, QStringLiteral("NOME_DESTINATARIO"));
        c.CpfCnpjDestinatario = ini.ReadString(s, QStringLiteral("CPF_CNPJ_DESTINATARIO"));
        Cabecalhos << c;
        const int itens = ini.ReadInteger(s, QStringLiteral("ITENS"));
        // Mirrors the numbering of Anota: ITENS bounds the loop, so a key added there must be read
        // here under the same name.
        for (int n = 1; n <= itens; ++n) {
            const QString p = QStringLiteral("ITEM%1_").arg(n);
            TPreVendaDetalheVO i;
            i.IdPreVenda = id;
            i.IdProduto = ini.ReadInteger(s, p + QStringLiteral("ID_PRODUTO"));
            i.Item = ini.ReadInteger(s, p + QStringLiteral("ITEM"));
            i.Quantidade = Decimal(ini, s, p + QStringLiteral("QUANTIDADE"));
            i.ValorUnitario = Decimal(ini, s, p + QStringLiteral("VALOR_UNITARIO"));
            i.ValorTotal = Decimal(ini, s, p + QStringLiteral("VALOR_TOTAL"));
            i.Cancelado = ini.ReadString(s, p + QStringLiteral("CANCELADO"));
            i.GtinProduto = ini.ReadString(s, p + QStringLiteral("GTIN_PRODUTO"));
            i.NomeProduto = ini.ReadString(s, p + QStringLiteral("NOME_PRODUTO"));
            i.UnidadeProduto = ini.ReadString(s, p + QStringLiteral("UNIDADE_PRODUTO"));
            i.ECFICMS = ini.ReadString(s, p + QStringLiteral("ECF_ICMS_ST"));
            Itens << i;
        }
    }
    if (alheias.isEmpty())
        return;
    // Erased directly rather than through Tira, as the check has just found no merged row with
    // this till's claim to give back. If the rewrite fails, the lists already filled still stand
    // and the sections are checked again next time.
    try {
        for (int id : alheias)
            ini.EraseSection(Secao(id));
        Grava(ini);
    } catch (const std::exception& E) {
        qCWarning(lcMesclaEmCurso) << "anotação da mesclagem não regravada:" << E.what();
    }
}

}  // namespace MesclaEmCurso
