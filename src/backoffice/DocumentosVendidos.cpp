#include "DocumentosVendidos.h"

#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "ComandaController.h"
#include "ConfereReserva.h"
#include "ConsultaBanco.h"
#include "DAVController.h"
#include "IniFile.h"
#include "PreVendaController.h"
#include "ReservaDocumento.h"
#include "VendaController.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

Q_LOGGING_CATEGORY(lcVendidos, "pdv.documentosvendidos")

namespace DocumentosVendidos {

namespace {

QString Arquivo() { return CaminhoLocal(QStringLiteral("DocumentosVendidos.ini")); }
const QString Prefixo = QStringLiteral("VENDA");

QString Junta(const QList<int>& Ids)
{
    QStringList t;
    for (int id : Ids)
        t << QString::number(id);
    return t.join(u'|');
}

void Grava(const QList<TVendidos>& Notas)
{
    if (Notas.isEmpty()) {
        if (QFile::remove(Arquivo()))
            SincronizaPasta(Arquivo());
        return;
    }
    TIniFile ini = TIniFile::DoTexto(QString());
    for (const TVendidos& n : Notas) {
        const QString secao = Prefixo + QString::number(n.IdVenda);
        ini.WriteInteger(secao, QStringLiteral("COO"), n.COO);
        ini.WriteInteger(secao, QStringLiteral("CCF"), n.CCF);
        ini.WriteString(secao, QStringLiteral("PREVENDAS"), Junta(n.PreVendas));
        ini.WriteString(secao, QStringLiteral("DAVS"), Junta(n.DAVs));
        ini.WriteString(secao, QStringLiteral("LINHAS"), Junta(n.Linhas));
    }
    GravaArquivoInteiro(Arquivo(), ini.Texto().toUtf8());
}

// The local sale as stored: its STATUS_VENDA (empty when there is no such sale), its
// coupon and the documents it carries. Raises on a failed read.
struct TVendaGravada {
    QString Situacao;
    int COO = 0;
    TVendaController::TDocumentosCarregados Documentos;
};
TVendaGravada VendaGravada(int IdVenda)
{
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q, QStringLiteral("select STATUS_VENDA, COO from ECF_VENDA_CABECALHO where ID = ?"), {IdVenda});
    TVendaGravada v;
    if (q.next()) {
        v.Situacao = q.value(0).toString().trimmed();
        v.COO = q.value(1).toInt();
        q.finish();
        v.Documentos = TVendaController::DocumentosCarregados(IdVenda);
    }
    return v;
}

// The documents of Ids the stored sale does not carry, taken out of Ids: those not in
// Carregados (of a local database without the sale's documents, none when its header
// names one).
QList<int> TiraOsQueNaoCarrega(QList<int>& Ids, const QList<int>& Carregados, bool Completos)
{
    QList<int> fora;
    Ids.removeIf([&](int Id) {
        if (Carregados.contains(Id) || (!Completos && !Carregados.isEmpty()))
            return false;
        fora << Id;
        return true;
    });
    return fora;
}

// What of Nota the stored sale Venda carried: a sale of another coupon nothing; of the
// pre-sales and DAVs, those it carries (the order lines go with the pre-sales that hold
// them, none without one). What is left out is logged.
TVendidos DoQueAVendaLevou(TVendidos Nota, const TVendaGravada& Venda)
{
    if (Nota.COO > 0 && Venda.COO > 0 && Nota.COO != Venda.COO) {
        qCWarning(lcVendidos) << "venda" << Nota.IdVenda << "gravada com o cupom" << Venda.COO
                              << "e não com o cupom anotado" << Nota.COO << ": pré-vendas" << Junta(Nota.PreVendas)
                              << "DAVs" << Junta(Nota.DAVs) << "linhas" << Junta(Nota.Linhas) << "deixadas como estão";
        return TVendidos{Nota.IdVenda};
    }
    const TVendaController::TDocumentosCarregados& d = Venda.Documentos;
    if (d.PreVendas.isEmpty() && !(Nota.PreVendas.isEmpty() && Nota.Linhas.isEmpty())) {
        qCWarning(lcVendidos) << "venda" << Nota.IdVenda << "cupom" << Nota.COO << "sem pré-venda: pré-vendas"
                              << Junta(Nota.PreVendas) << "e linhas de mesa" << Junta(Nota.Linhas) << "deixadas como estão";
        Nota.PreVendas.clear();
        Nota.Linhas.clear();
    }
    if (const QList<int> estranhas = TiraOsQueNaoCarrega(Nota.PreVendas, d.PreVendas, d.Completos); !estranhas.isEmpty())
        qCWarning(lcVendidos) << "venda" << Nota.IdVenda << "cupom" << Nota.COO << "não carrega as pré-vendas"
                              << Junta(estranhas) << ": deixadas como estão";
    if (Nota.PreVendas.isEmpty() && !Nota.Linhas.isEmpty()) {
        qCWarning(lcVendidos) << "venda" << Nota.IdVenda << "cupom" << Nota.COO << "linhas de mesa" << Junta(Nota.Linhas)
                              << "sem pré-venda da venda que as tenha: deixadas como estão";
        Nota.Linhas.clear();
    }
    if (const QList<int> estranhos = TiraOsQueNaoCarrega(Nota.DAVs, d.DAVs, d.Completos); !estranhos.isEmpty())
        qCWarning(lcVendidos) << "venda" << Nota.IdVenda << "cupom" << Nota.COO
                              << (d.DAVs.isEmpty() ? "sem DAV: DAVs" : "não carrega os DAVs") << Junta(estranhos)
                              << "deixados como estão";
    return Nota;
}

// Order line Linha of Nota that no pre-sale of the sale holds (or holds no more): logged
// and left as it is. False (for the next call) when the back office cannot be read.
bool LinhaDeixada(int Linha, const TVendidos& Nota)
{
    try {
        QSqlQuery q(ConsultaBanco::Balcao());
        ConsultaBanco::Executa(q, QStringLiteral("select MESA, STATUS from TBCOMANDA_DETALHE where ID = ?"), {Linha});
        if (!q.next())
            qCWarning(lcVendidos) << "linha" << Linha << "do cupom" << Nota.COO << "não existe mais na retaguarda";
        else if (const QString status = q.value(1).toString().trimmed(); status != QLatin1String("A"))
            qCWarning(lcVendidos) << "linha" << Linha << "da mesa" << q.value(0).toInt() << "do cupom" << Nota.COO
                                  << "já estava fechada (" << status << ")";
        else
            qCWarning(lcVendidos) << "linha" << Linha << "da mesa" << q.value(0).toInt() << "anotada com o cupom"
                                  << Nota.COO << "não é de uma pré-venda que ele vendeu: deixada aberta";
        return true;
    } catch (const std::exception& E) {
        qCWarning(lcVendidos) << "linha" << Linha << "do cupom" << Nota.COO << "não conferida:" << E.what();
        return false;
    }
}

// Whether the back-office document is no longer pending (or no longer there): nothing
// is left to close. Raises when the back office cannot be read.
bool JaNaoPendente(const QString& Sql, int Id)
{
    QSqlQuery q(ConsultaBanco::Balcao());
    ConsultaBanco::Executa(q, Sql, {qint64(Id)});
    if (!q.next())
        return true;
    const QString situacao = q.value(0).toString().trimmed();
    return situacao == QLatin1String("E") || situacao == QLatin1String("M") || situacao == QLatin1String("C");
}

// Pre-sale Id of a finished sale closed with its coupon and, in the same back-office
// transaction, the order lines of the note that it holds (those of its table that
// TComandaController::LinhasDaPreVenda gives it): never one without the other. Fechadas
// gets those lines once they are closed. True when nothing is left of it to do (one no
// longer pending, closed by another coupon, merged or cancelled, is logged and keeps its
// lines as they are); false, for the next call, when the back office does not take it.
bool FechaPreVendaDaNota(int Id, const TVendidos& Nota, QList<int>& Fechadas)
{
    try {
        QSqlDatabase db = ConsultaBanco::Balcao();
        ConsultaBanco::TTransacao t(db);
        QSqlQuery q(db);
        ConsultaBanco::Executa(q, QStringLiteral("select MESA from PRE_VENDA_CABECALHO where ID = ?"), {Id});
        const int mesa = q.next() ? q.value(0).toString().trimmed().toInt() : 0;
        q.finish();
        QList<int> linhas;
        if (mesa > 0)
            for (int linha : TComandaController::LinhasDaPreVenda(mesa, Id, db))
                if (Nota.Linhas.contains(linha))
                    linhas << linha;
        if (!TPreVendaController::FechaPreVenda(Id, Nota.CCF, Nota.COO)) {
            if (!JaNaoPendente(QStringLiteral("select SITUACAO from PRE_VENDA_CABECALHO where ID = ?"), Id))
                return false;
            qCWarning(lcVendidos) << "pré-venda" << Id << "já não estava pendente ao fechar com o cupom" << Nota.COO;
            return true;
        }
        for (int linha : linhas)
            ConsultaBanco::Executa(q,
                                   QStringLiteral("update TBCOMANDA_DETALHE set STATUS = 'F' where ID = ? and STATUS = 'A'"),
                                   {linha});
        t.Confirma();
        Fechadas << linhas;
        return true;
    } catch (const std::exception& E) {
        qCWarning(lcVendidos) << "pré-venda" << Id << "do cupom" << Nota.COO << "não fechada:" << E.what();
        return false;
    }
}

// One DAV of a finished sale closed by its row; true when nothing is left of it to do
// (closed, or closed by another coupon, merged or gone: the close said why in the log).
bool FechaDAVDaNota(int Id, const TVendidos& Nota)
{
    switch (TDAVController::FechaDAV(Id, Nota.CCF, Nota.COO)) {
    case TDAVController::fdFechado: return true;
    case TDAVController::fdNaoPendente:
    case TDAVController::fdInexistente:
        qCWarning(lcVendidos) << "DAV (registro" << Id << ") do cupom" << Nota.COO << "deixado como está";
        return true;
    case TDAVController::fdDeOutroCaixa:
    case TDAVController::fdFalhou: break;
    }
    return false;
}

// The note Nota brought as far as the back office and the sale allow: what is left of it.
TVendidos ConcluiNota(TVendidos Nota)
{
    TVendaGravada venda;
    try {
        venda = VendaGravada(Nota.IdVenda);
    } catch (const std::exception& E) {
        qCWarning(lcVendidos) << "venda" << Nota.IdVenda << E.what();
        return Nota;
    }
    const QString situacao = venda.Situacao;
    if (situacao == QLatin1String("A"))
        return Nota;
    if (situacao.isEmpty()) {
        qCWarning(lcVendidos) << "venda" << Nota.IdVenda << "não encontrada: documentos esquecidos";
        return TVendidos{Nota.IdVenda};
    }
    Nota = DoQueAVendaLevou(Nota, venda);
    if (situacao == QLatin1String("C")) {
        // The coupon was cancelled: its documents are free again for any till.
        for (int id : Nota.PreVendas)
            TPreVendaController::LiberaPreVenda(id);
        for (int id : Nota.DAVs)
            TDAVController::LiberaDAV(id);
        return TVendidos{Nota.IdVenda};
    }
    QList<int> fechadas;
    bool falhou = false;
    Nota.PreVendas.removeIf([&](int Id) {
        const bool feito = FechaPreVendaDaNota(Id, Nota, fechadas);
        falhou = falhou || !feito;
        return feito;
    });
    Nota.Linhas.removeIf([&](int Linha) { return fechadas.contains(Linha); });
    // The lines no pre-sale of the sale took are left as they are, once every pre-sale is
    // done (until then one of them may still take its own).
    if (!falhou)
        Nota.Linhas.removeIf([&](int Linha) { return LinhaDeixada(Linha, Nota); });
    Nota.DAVs.removeIf([&](int Id) { return FechaDAVDaNota(Id, Nota); });
    return Nota;
}

}  // namespace

QList<int> Ids(const QString& Lista)
{
    QList<int> ids;
    for (const QString& p : Lista.split(u'|', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = p.trimmed().toInt(&ok);
        if (ok && id > 0 && !ids.contains(id))
            ids << id;
    }
    return ids;
}

void Anota(const TVendidos& Vendidos)
{
    QList<TVendidos> notas = Pendentes();
    notas.removeIf([&](const TVendidos& n) { return n.IdVenda == Vendidos.IdVenda; });
    if (!Vendidos.Vazio())
        notas << Vendidos;
    Grava(notas);
}

QList<TVendidos> Pendentes()
{
    QList<TVendidos> notas;
    if (!ExisteNota(Arquivo()))
        return notas;
    const TIniFile ini(Arquivo());
    for (const QString& secao : ini.ReadSections()) {
        if (!secao.startsWith(Prefixo, Qt::CaseInsensitive))
            continue;
        TVendidos n;
        n.IdVenda = secao.mid(Prefixo.size()).toInt();
        if (n.IdVenda <= 0)
            continue;
        n.COO = ini.ReadInteger(secao, QStringLiteral("COO"));
        n.CCF = ini.ReadInteger(secao, QStringLiteral("CCF"));
        n.PreVendas = Ids(ini.ReadString(secao, QStringLiteral("PREVENDAS")));
        n.DAVs = Ids(ini.ReadString(secao, QStringLiteral("DAVS")));
        n.Linhas = Ids(ini.ReadString(secao, QStringLiteral("LINHAS")));
        // A note that names its tables only (not the lines sold) cannot tell a line its
        // coupon sold from one ordered since: its tables are left open.
        if (const QString mesas = ini.ReadString(secao, QStringLiteral("MESAS")); !mesas.isEmpty())
            qCWarning(lcVendidos) << "venda" << n.IdVenda << "cupom" << n.COO << "mesas" << mesas
                                  << "anotadas sem as suas linhas: não fechadas";
        notas << n;
    }
    std::sort(notas.begin(), notas.end(), [](const TVendidos& A, const TVendidos& B) { return A.IdVenda < B.IdVenda; });
    return notas;
}

int CupomDaPreVenda(int Id)
{
    for (const TVendidos& n : Pendentes())
        if (n.PreVendas.contains(Id))
            return n.COO;
    return 0;
}

int CupomDoDAV(int Id)
{
    for (const TVendidos& n : Pendentes())
        if (n.DAVs.contains(Id))
            return n.COO;
    return 0;
}

int CupomDaLinha(int Id)
{
    for (const TVendidos& n : Pendentes())
        if (n.Linhas.contains(Id))
            return n.COO;
    return 0;
}

QString PreVendaJaVendida(int Id, int COO)
{
    return QStringLiteral("A Pré-Venda %1 já foi vendida no cupom %2; o seu fechamento na retaguarda será refeito "
                          "assim que a retaguarda responder.")
        .arg(Id)
        .arg(COO);
}

QString DAVJaVendido(const QString& Numero, int COO)
{
    return QStringLiteral("O DAV %1 já foi vendido no cupom %2; o seu fechamento na retaguarda será refeito assim "
                          "que a retaguarda responder.")
        .arg(Numero)
        .arg(COO);
}

bool Conclui()
{
    bool feito = false;
    try {
        const QList<TVendidos> notas = Pendentes();
        QList<TVendidos> restantes;
        for (const TVendidos& n : notas)
            if (const TVendidos r = ConcluiNota(n); !r.Vazio())
                restantes << r;
        if (!notas.isEmpty())
            Grava(restantes);
        feito = restantes.isEmpty();
    } catch (const std::exception& E) {
        qCWarning(lcVendidos) << "Conclui:" << E.what();
    }
    // A claim this till failed to give back (the back office out of reach) is given back
    // now, with the closes.
    if (ReservaDocumento::LiberacaoPendente())
        ConfereReserva::DevolveSobras();
    return feito;
}

bool Conclui(const TVendidos& Vendidos)
{
    const TVendidos resto = ConcluiNota(Vendidos);
    if (resto.Vazio())
        return true;
    qCWarning(lcVendidos) << "venda" << resto.IdVenda << "cupom" << resto.COO
                          << "documentos não fechados na retaguarda: pré-vendas" << Junta(resto.PreVendas) << "DAVs"
                          << Junta(resto.DAVs) << "linhas de mesa" << Junta(resto.Linhas);
    return false;
}

}  // namespace DocumentosVendidos
