#include "DocumentosVendidos.h"

#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "DAVController.h"
#include "IniFile.h"
#include "PreVendaController.h"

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
// coupon and the pre-sale and DAV it names. Raises on a failed read.
struct TVendaGravada {
    QString Situacao;
    int COO = 0;
    int PreVenda = 0;
    int DAV = 0;
};
TVendaGravada VendaGravada(int IdVenda)
{
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q,
                           QStringLiteral("select STATUS_VENDA, COO, ID_ECF_PRE_VENDA_CABECALHO, ID_ECF_DAV from "
                                          "ECF_VENDA_CABECALHO where ID = ?"),
                           {IdVenda});
    TVendaGravada v;
    if (q.next()) {
        v.Situacao = q.value(0).toString().trimmed();
        v.COO = q.value(1).toInt();
        v.PreVenda = q.value(2).toInt();
        v.DAV = q.value(3).toInt();
    }
    return v;
}

// What of Nota the stored sale Venda carried: a sale of another coupon nothing; one
// without a pre-sale none of its pre-sales and table lines, one without a DAV none of its
// DAVs. What is left out is logged.
TVendidos DoQueAVendaLevou(TVendidos Nota, const TVendaGravada& Venda)
{
    if (Nota.COO > 0 && Venda.COO > 0 && Nota.COO != Venda.COO) {
        qCWarning(lcVendidos) << "venda" << Nota.IdVenda << "gravada com o cupom" << Venda.COO
                              << "e não com o cupom anotado" << Nota.COO << ": pré-vendas" << Junta(Nota.PreVendas)
                              << "DAVs" << Junta(Nota.DAVs) << "linhas" << Junta(Nota.Linhas) << "deixadas como estão";
        return TVendidos{Nota.IdVenda};
    }
    if (Venda.PreVenda <= 0 && !(Nota.PreVendas.isEmpty() && Nota.Linhas.isEmpty())) {
        qCWarning(lcVendidos) << "venda" << Nota.IdVenda << "cupom" << Nota.COO << "sem pré-venda: pré-vendas"
                              << Junta(Nota.PreVendas) << "e linhas de mesa" << Junta(Nota.Linhas) << "deixadas como estão";
        Nota.PreVendas.clear();
        Nota.Linhas.clear();
    }
    if (Venda.DAV <= 0 && !Nota.DAVs.isEmpty()) {
        qCWarning(lcVendidos) << "venda" << Nota.IdVenda << "cupom" << Nota.COO << "sem DAV: DAVs" << Junta(Nota.DAVs)
                              << "deixados como estão";
        Nota.DAVs.clear();
    }
    return Nota;
}

// Order line Linha sold by the coupon of Nota closed, while it is still open; one closed
// already or gone is logged. True when nothing is left of it to do; false (for the next
// call) when the back office cannot be reached.
bool FechaLinha(int Linha, const TVendidos& Nota)
{
    try {
        QSqlQuery q(ConsultaBanco::Balcao());
        ConsultaBanco::Executa(q, QStringLiteral("select MESA, STATUS from TBCOMANDA_DETALHE where ID = ?"), {Linha});
        if (!q.next()) {
            qCWarning(lcVendidos) << "linha" << Linha << "do cupom" << Nota.COO << "não existe mais na retaguarda";
            return true;
        }
        const int mesa = q.value(0).toInt();
        const QString status = q.value(1).toString().trimmed();
        q.finish();
        if (status != QLatin1String("A")) {
            qCWarning(lcVendidos) << "linha" << Linha << "da mesa" << mesa << "do cupom" << Nota.COO
                                  << "já estava fechada (" << status << ")";
            return true;
        }
        ConsultaBanco::Executa(q, QStringLiteral("update TBCOMANDA_DETALHE set STATUS = 'F' where ID = ? and STATUS = 'A'"),
                               {Linha});
        return true;
    } catch (const std::exception& E) {
        qCWarning(lcVendidos) << "linha" << Linha << "do cupom" << Nota.COO << "não fechada:" << E.what();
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

// One pre-sale or DAV of a finished sale closed; true when nothing is left of it to do.
bool FechaDocumento(const char* Tipo, int Id, const TVendidos& Nota, bool (*Fecha)(int, int, int),
                    const QString& Situacao)
{
    if (Fecha(Id, Nota.CCF, Nota.COO))
        return true;
    try {
        if (!JaNaoPendente(Situacao, Id))
            return false;
        qCWarning(lcVendidos) << Tipo << Id << "já não estava pendente ao fechar com o cupom" << Nota.COO;
        return true;
    } catch (const std::exception& E) {
        qCWarning(lcVendidos) << Tipo << Id << "do cupom" << Nota.COO << "não fechado:" << E.what();
        return false;
    }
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
    const auto fechaPreVenda = [](int Id, int CCF, int COO) { return TPreVendaController::FechaPreVenda(Id, CCF, COO); };
    const auto fechaDAV = [](int Id, int CCF, int COO) { return TDAVController::FechaDAV(Id, CCF, COO); };
    Nota.PreVendas.removeIf([&](int Id) {
        return FechaDocumento("pré-venda", Id, Nota, fechaPreVenda,
                              QStringLiteral("select SITUACAO from PRE_VENDA_CABECALHO where ID = ?"));
    });
    Nota.DAVs.removeIf([&](int Id) {
        return FechaDocumento("DAV", Id, Nota, fechaDAV, QStringLiteral("select SITUACAO from DAV_CABECALHO where ID = ?"));
    });
    Nota.Linhas.removeIf([&](int Linha) { return FechaLinha(Linha, Nota); });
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
    if (!QFile::exists(Arquivo()))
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

QString DAVJaVendido(int Id, int COO)
{
    return QStringLiteral("O DAV %1 já foi vendido no cupom %2; o seu fechamento na retaguarda será refeito assim "
                          "que a retaguarda responder.")
        .arg(Id)
        .arg(COO);
}

bool Conclui()
{
    try {
        const QList<TVendidos> notas = Pendentes();
        if (notas.isEmpty())
            return true;
        QList<TVendidos> restantes;
        for (const TVendidos& n : notas)
            if (const TVendidos r = ConcluiNota(n); !r.Vazio())
                restantes << r;
        Grava(restantes);
        return restantes.isEmpty();
    } catch (const std::exception& E) {
        qCWarning(lcVendidos) << "Conclui:" << E.what();
        return false;
    }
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
