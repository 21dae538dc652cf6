// The fuelings a station's tills share. A station whose pump automation writes each
// fueling into the database of every till that may sell it holds each fueling, in the
// back office the tills share (RESERVA_ABASTECIMENTO), by the one till that takes it on
// a coupon. The other tills keep their copy out of their lists ("Em Outro Caixa", the
// holder's printer serial in ECF_SERIE) until that till gives it back unsold.
#include "AbastecimentoController.h"

#include "AbastecimentoInterno.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "ParametrosConexao.h"
#include "Relogio.h"
#include "ReservaDocumento.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include <QTime>

#include <optional>

using ConsultaBanco::Numero;
using namespace AbastecimentoInterno;

namespace {

const QString cEmOutroCaixa = QStringLiteral("Em Outro Caixa");
// The back office's table of the station's pump interventions.
const QString cIntervencaoPosto = QStringLiteral("INTERVENCAO_POSTO");

// The fueling as every till's copy of it reads: "<nozzle id>;<the automation's
// number>;<day>;<time>;<litres>;<final totaliser>". Empty when the fueling is not there.
QString Chave(int Id)
{
    QSqlQuery q = Consulta(QStringLiteral("select ID_BICO, ID_AUTOMACAO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, "
                                          "VOLUME, ENCERRANTE_FINAL from ABASTECIMENTO where ID = ?"),
                           {Id});
    if (!q.next())
        return QString();
    return QStringList{q.value(0).toString(),
                       q.value(1).toString(),
                       q.value(2).toDate().toString(QStringLiteral("yyyy-MM-dd")),
                       q.value(3).toTime().toString(QStringLiteral("hh:mm:ss")),
                       QString::number(Numero(q.value(4)), 'f', 3),
                       QString::number(Numero(q.value(5)), 'f', 3)}
        .join(u';');
}

// The back office with the claims' table Tabela (RESERVA_ABASTECIMENTO by default); none
// when it cannot be reached, or was made before the table (logged).
std::optional<QSqlDatabase> Retaguarda(const QString& Tabela = QStringLiteral("RESERVA_ABASTECIMENTO"))
{
    try {
        QSqlDatabase db = ConsultaBanco::Balcao();
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select TERMINAL from %1 where 1 = 0").arg(Tabela)))
            return db;
        qCWarning(lcAbastecimentoVenda).noquote() << "retaguarda sem a tabela" << Tabela
                                                  << ": reservas do posto só neste caixa";
    } catch (const std::exception& e) {
        qCWarning(lcAbastecimentoVenda) << "reserva do posto:" << e.what();
    }
    return std::nullopt;
}

// The till that holds the fueling of Chave in the back office; empty when none does.
QString Detentor(QSqlDatabase Db, const QString& Chave)
{
    QSqlQuery q(Db);
    ConsultaBanco::Executa(q, QStringLiteral("select TERMINAL from RESERVA_ABASTECIMENTO where CHAVE = ?"), {Chave});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

// A coupon's time as the till keeps it (HORA_ECF, "hh:mm:ss") for the back office.
QVariant HoraDoCupom(const QVariant& Texto)
{
    const QTime hora = QTime::fromString(Texto.toString().trimmed(), QStringLiteral("hh:mm:ss"));
    return hora.isValid() ? QVariant(hora) : QVariant(QMetaType(QMetaType::QTime));
}

// The coupon a station's till booked for what it holds, as the back office keeps it.
struct TCupomDoPosto {
    QString Serie;
    int Coo = 0;
    QDate Data;
    QTime Hora;
};

// Whether the back office's claims keep the coupon that sold them (ECF_SERIE, COO,
// DATA_ECF and HORA_ECF of RESERVA_ABASTECIMENTO and RESERVA_PERDA); logged when they
// do not.
bool ReservasComCupom(QSqlDatabase Db)
{
    QSqlQuery q(Db);
    if (q.exec(QStringLiteral("select ECF_SERIE, COO, DATA_ECF, HORA_ECF from RESERVA_ABASTECIMENTO where 1 = 0")) &&
        q.exec(QStringLiteral("select ECF_SERIE, COO, DATA_ECF, HORA_ECF from RESERVA_PERDA where 1 = 0")))
        return true;
    qCWarning(lcAbastecimentoVenda) << "retaguarda sem o cupom das reservas do posto (ECF_SERIE, COO, DATA_ECF, HORA_ECF)";
    return false;
}

// The coupon the back office keeps for the fueling of Chave; none without one.
std::optional<TCupomDoPosto> CupomDoPosto(QSqlDatabase Db, const QString& Chave)
{
    QSqlQuery q(Db);
    ConsultaBanco::Executa(
        q, QStringLiteral("select ECF_SERIE, COO, DATA_ECF, HORA_ECF from RESERVA_ABASTECIMENTO where CHAVE = ?"), {Chave});
    if (!q.next() || q.value(1).isNull())
        return std::nullopt;
    return TCupomDoPosto{q.value(0).toString().trimmed(), q.value(1).toInt(), q.value(2).toDate(), q.value(3).toTime()};
}

// The printer serial of a till as the claims name it ("<terminal number>/<serial>").
QString SerieDe(const QString& Terminal)
{
    const qsizetype barra = Terminal.indexOf(u'/');
    return (barra < 0 ? Terminal : Terminal.mid(barra + 1)).left(20);
}

// The till as the operator knows it: its number and its printer's serial.
QString NomeDoCaixa(const QString& Terminal)
{
    const qsizetype barra = Terminal.indexOf(u'/');
    if (barra < 0)
        return Terminal;
    return QStringLiteral("%1 (ECF %2)").arg(Terminal.left(barra), Terminal.mid(barra + 1));
}

// The stretches of nozzle IdBico's meter that Sql (two meters a row, the nozzle's id its
// one parameter) reads on the back office Db; none (logged under Nome) on a failure.
std::optional<QList<TTrecho>> TrechosDoPosto(QSqlDatabase Db, const QString& Sql, int IdBico, const char* Nome)
{
    QList<TTrecho> trechos;
    try {
        QSqlQuery q(Db);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        ConsultaBanco::Executa(q, Sql, {IdBico});
        while (q.next())
            trechos << TTrecho{Numero(q.value(0)), Numero(q.value(1))};
    } catch (const std::exception& e) {
        qCWarning(lcAbastecimentoVenda) << Nome << "do posto do bico" << IdBico << e.what();
        return std::nullopt;
    }
    return trechos;
}

// A totaliser as the loss claims key it: three decimals, as the back office keeps it.
QString Encerrante(double Valor) { return QString::number(Valor, 'f', 3); }

}  // namespace

namespace AbastecimentoInterno {

bool VariosCaixas()
{
    try {
        return ParametrosConexao::LeIni().Quantidade > 1;
    } catch (const std::exception& e) {
        qCWarning(lcAbastecimentoVenda) << "Conexao.ini:" << e.what();
        return false;
    }
}

std::optional<QList<TTrecho>> PerdasDoPosto(int IdBico)
{
    const std::optional<QSqlDatabase> db = Retaguarda(QStringLiteral("RESERVA_PERDA"));
    if (!db)
        return std::nullopt;
    return TrechosDoPosto(*db,
                          QStringLiteral("select ENCERRANTE_INICIAL, ENCERRANTE_FINAL from RESERVA_PERDA where ID_BICO = ? "
                                         "order by ENCERRANTE_INICIAL"),
                          IdBico, "perdas");
}

bool ReservaPerdaNoPosto(int IdBico, const QList<TTrecho>& Trechos)
{
    const std::optional<QSqlDatabase> db = Retaguarda(QStringLiteral("RESERVA_PERDA"));
    if (!db)
        throw Exception(QStringLiteral("A perda do bico %1 não pode ser reservada: sem a retaguarda do posto").arg(IdBico));
    const QString terminal = ReservaDocumento::Terminal();
    // All or none: of two tills that found the same stretch the second collides on its
    // key, and what it inserted before goes with its unit.
    try {
        ConsultaBanco::TTransacao t(*db);
        QSqlQuery q(*db);
        for (const TTrecho& p : Trechos)
            ConsultaBanco::Executa(q,
                                   QStringLiteral("insert into RESERVA_PERDA (ID_BICO, ENCERRANTE_INICIAL, "
                                                  "ENCERRANTE_FINAL, TERMINAL, DATA_RESERVA) values (?, ?, ?, ?, ?)"),
                                   {IdBico, Encerrante(p.Inicio), Encerrante(p.Fim), terminal, Agora()});
        t.Confirma();
    } catch (const std::exception& e) {
        qCWarning(lcAbastecimentoVenda) << "perda do bico" << IdBico << "não reservada:" << e.what();
        return false;
    }
    qCInfo(lcAbastecimentoVenda) << "perda do bico" << IdBico << "reservada:" << Trechos.size() << "trecho(s)";
    return true;
}

std::optional<QList<TPerdaDoPosto>> PerdasDoPostoEntre(const QDate& Inicio, const QDate& Fim)
{
    const std::optional<QSqlDatabase> db = Retaguarda(QStringLiteral("RESERVA_PERDA"));
    if (!db)
        return std::nullopt;
    QList<TPerdaDoPosto> perdas;
    try {
        const bool comCupom = ReservasComCupom(*db);
        QSqlQuery q(*db);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        ConsultaBanco::Executa(q,
                               QStringLiteral("select ID_BICO, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, TERMINAL, DATA_RESERVA%1 "
                                              "from RESERVA_PERDA where DATA_RESERVA >= ? and DATA_RESERVA < ? "
                                              "order by ID_BICO, ENCERRANTE_INICIAL")
                                   .arg(comCupom ? QStringLiteral(", COO, DATA_ECF, HORA_ECF, ECF_SERIE") : QString()),
                               {QDateTime(Inicio, QTime(0, 0)), QDateTime(Fim.addDays(1), QTime(0, 0))});
        while (q.next()) {
            TPerdaDoPosto p;
            p.IdBico = q.value(0).toInt();
            p.Trecho = TTrecho{Numero(q.value(1)), Numero(q.value(2))};
            p.Serie = SerieDe(q.value(3).toString().trimmed());
            p.Momento = q.value(4).toDateTime();
            if (comCupom && !q.value(5).isNull()) {
                p.Coo = q.value(5).toInt();
                p.DataCupom = q.value(6).toDate();
                p.HoraCupom = q.value(7).toTime();
                p.Serie = q.value(8).toString().trimmed();
            }
            perdas << p;
        }
    } catch (const std::exception& e) {
        qCWarning(lcAbastecimentoVenda) << "perdas do posto:" << e.what();
        return std::nullopt;
    }
    return perdas;
}

std::optional<QList<TTrecho>> IntervencoesDoPosto(int IdBico)
{
    QSqlDatabase db;
    try {
        db = ConsultaBanco::Balcao();
    } catch (const std::exception& e) {
        qCWarning(lcAbastecimentoVenda) << "intervenções do posto do bico" << IdBico << e.what();
        return std::nullopt;
    }
    if (!Retaguarda(cIntervencaoPosto))
        return QList<TTrecho>();
    return TrechosDoPosto(db,
                          QStringLiteral("select ENCERRANTE_ANTERIOR, ENCERRANTE_POSTERIOR from INTERVENCAO_POSTO "
                                         "where ID_BICO = ? order by ENCERRANTE_ANTERIOR"),
                          IdBico, "intervenções");
}

bool RegistraIntervencaoNoPosto(int IdBico, double Anterior, double Posterior, const QDate& Data, const QTime& Hora,
                                QString* Erro)
{
    const std::optional<QSqlDatabase> db = Retaguarda(cIntervencaoPosto);
    QString erro;
    if (db) {
        try {
            QSqlQuery q(*db);
            ConsultaBanco::Executa(q,
                                   QStringLiteral("insert into INTERVENCAO_POSTO (ID_BICO, ENCERRANTE_ANTERIOR, "
                                                  "ENCERRANTE_POSTERIOR, DATA_INTERVENCAO, HORA_INTERVENCAO, TERMINAL, "
                                                  "DATA_REGISTRO) values (?, ?, ?, ?, ?, ?, ?)"),
                                   {IdBico, Encerrante(Anterior), Encerrante(Posterior), Data, Hora,
                                    ReservaDocumento::Terminal(), Agora()});
            qCInfo(lcAbastecimentoVenda) << "intervenção do bico" << IdBico << "registrada no posto:" << Anterior << "a"
                                         << Posterior;
            return true;
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
    } else {
        erro = QStringLiteral("sem conexão com a retaguarda ou sem a tabela INTERVENCAO_POSTO");
    }
    qCWarning(lcAbastecimentoVenda).noquote() << "intervenção do bico" << IdBico << "não registrada no posto:" << erro;
    if (Erro)
        *Erro = erro;
    return false;
}

bool LiberaPerdaNoPosto(int IdBico, const QList<double>& Inicios)
{
    const std::optional<QSqlDatabase> db = Retaguarda(QStringLiteral("RESERVA_PERDA"));
    if (!db)
        return false;
    try {
        ConsultaBanco::TTransacao t(*db);
        QSqlQuery q(*db);
        for (double inicio : Inicios)
            ConsultaBanco::Executa(q,
                                   QStringLiteral("delete from RESERVA_PERDA where ID_BICO = ? and ENCERRANTE_INICIAL = ? "
                                                  "and TERMINAL = ?"),
                                   {IdBico, Encerrante(inicio), ReservaDocumento::Terminal()});
        t.Confirma();
    } catch (const std::exception& e) {
        qCWarning(lcAbastecimentoVenda) << "perda do bico" << IdBico << "não devolvida:" << e.what();
        return false;
    }
    qCInfo(lcAbastecimentoVenda) << "perda do bico" << IdBico << "devolvida ao posto";
    return true;
}

QString ReservaNoPosto(int Id)
{
    const QString chave = Chave(Id);
    const std::optional<QSqlDatabase> db = chave.isEmpty() ? std::nullopt : Retaguarda();
    if (!db) {
        if (!VariosCaixas())
            return QString();
        return QStringLiteral("O abastecimento %1 não pode ser vendido agora: sem conexão com a retaguarda, onde os "
                              "caixas do posto reservam cada abastecimento.")
            .arg(Id);
    }
    const QString terminal = ReservaDocumento::Terminal();
    QString detentor;
    try {
        // One insert takes it: of two tills at the same moment the second's fails on the
        // key (so does the holder's own again) and finds the first one's name.
        try {
            QSqlQuery q(*db);
            ConsultaBanco::Executa(
                q, QStringLiteral("insert into RESERVA_ABASTECIMENTO (CHAVE, TERMINAL, DATA_RESERVA) values (?, ?, ?)"),
                {chave, terminal, Agora()});
        } catch (const std::exception&) {
        }
        detentor = Detentor(*db, chave);
    } catch (const std::exception& e) {
        qCWarning(lcAbastecimentoVenda) << "reserva do posto do abastecimento" << Id << e.what();
    }
    if (detentor == terminal)
        return QString();
    if (detentor.isEmpty()) {
        if (!VariosCaixas())
            return QString();
        return QStringLiteral("O abastecimento %1 não pode ser vendido agora: a retaguarda não o reservou para este "
                              "caixa.")
            .arg(Id);
    }
    // Held by another till: out of this till's lists while that till holds it.
    Consulta(QStringLiteral("update ABASTECIMENTO set SELECAO_ABASTECIMENTO = ?, ECF_SERIE = ?, HASH_INCREMENTO = -1 "
                            "where ID = ? and STATUS = 1 and SELECAO_ABASTECIMENTO = 'Em Venda'"),
             {cEmOutroCaixa, SerieDe(detentor), Id});
    qCInfo(lcAbastecimentoVenda).noquote() << "abastecimento" << Id << "reservado pelo caixa" << detentor;
    return QStringLiteral("O abastecimento %1 já foi vendido ou está sendo vendido no caixa %2.")
        .arg(Id)
        .arg(NomeDoCaixa(detentor));
}

void LiberaNoPosto(int Id)
{
    const QString chave = Chave(Id);
    if (chave.isEmpty())
        return;
    const std::optional<QSqlDatabase> db = Retaguarda();
    if (!db)
        return;
    try {
        QSqlQuery q(*db);
        ConsultaBanco::Executa(q, QStringLiteral("delete from RESERVA_ABASTECIMENTO where CHAVE = ? and TERMINAL = ?"),
                               {chave, ReservaDocumento::Terminal()});
    } catch (const std::exception& e) {
        qCWarning(lcAbastecimentoVenda) << "reserva do posto do abastecimento" << Id << "não devolvida:" << e.what();
    }
}

}  // namespace AbastecimentoInterno

bool TAbastecimentoController::AcertaReservasDoPosto()
{
    struct TCopia {
        int Id;
        bool Pendente;
        QString Serie;
        bool SemCupom;
    };
    QList<TCopia> copias;
    {
        QSqlQuery q = Consulta(QStringLiteral("select ID, STATUS, ECF_SERIE, COO from ABASTECIMENTO where (STATUS = 0 and "
                                              "MOTIVO_RECUSA is null) or (STATUS = 1 and SELECAO_ABASTECIMENTO = ?) "
                                              "order by ID"),
                               {cEmOutroCaixa});
        while (q.next())
            copias << TCopia{q.value(0).toInt(), q.value(1).toInt() == 0, q.value(2).toString().trimmed(),
                             q.value(3).isNull()};
    }
    PublicaCuponsNoPosto();
    if (copias.isEmpty())
        return true;
    // A till alone knows its fuelings without the back office; one of several does not.
    const std::optional<QSqlDatabase> db = Retaguarda();
    if (!db)
        return !VariosCaixas();
    const QString terminal = ReservaDocumento::Terminal();
    const bool comCupom = ReservasComCupom(*db);
    for (const TCopia& c : copias) {
        QString detentor;
        std::optional<TCupomDoPosto> cupom;
        try {
            const QString chave = Chave(c.Id);
            detentor = Detentor(*db, chave);
            if (comCupom && c.SemCupom && !detentor.isEmpty() && detentor != terminal)
                cupom = CupomDoPosto(*db, chave);
        } catch (const std::exception& e) {
            qCWarning(lcAbastecimentoVenda) << "reserva do posto do abastecimento" << c.Id << e.what();
            return !VariosCaixas();
        }
        const bool outro = !detentor.isEmpty() && detentor != terminal;
        if (outro && (c.Pendente || c.Serie != SerieDe(detentor))) {
            Consulta(QStringLiteral("update ABASTECIMENTO set STATUS = 1, SELECAO_ABASTECIMENTO = ?, ECF_SERIE = ?, "
                                    "HASH_INCREMENTO = -1 where ID = ? and (STATUS = 0 or SELECAO_ABASTECIMENTO = ?)"),
                     {cEmOutroCaixa, SerieDe(detentor), c.Id, cEmOutroCaixa});
            qCInfo(lcAbastecimentoVenda).noquote() << "abastecimento" << c.Id << "reservado pelo caixa" << detentor;
        }
        // The coupon that sold it on the other till, as that till stored it.
        if (outro && cupom) {
            Consulta(QStringLiteral("update ABASTECIMENTO set ECF_SERIE = ?, COO = ?, DATA_ECF = ?, HORA_ECF = ?, "
                                    "HASH_INCREMENTO = -1 where ID = ? and STATUS = 1 and SELECAO_ABASTECIMENTO = ?"),
                     {cupom->Serie, cupom->Coo, cupom->Data,
                      cupom->Hora.toString(QStringLiteral("hh:mm:ss")), c.Id, cEmOutroCaixa});
        } else if (!outro && !c.Pendente) {
            // Given back by the till that held it (or held by this one): pending here again.
            Consulta(QStringLiteral("update ABASTECIMENTO set STATUS = 0, SELECAO_ABASTECIMENTO = 'Aguardando', "
                                    "ECF_SERIE = null, COO = null, DATA_ECF = null, HORA_ECF = null, "
                                    "HASH_INCREMENTO = -1 where ID = ? and STATUS = 1 and SELECAO_ABASTECIMENTO = ?"),
                     {c.Id, cEmOutroCaixa});
            qCInfo(lcAbastecimentoVenda) << "abastecimento" << c.Id << "pendente outra vez: devolvido pelo outro caixa";
        }
    }
    return true;
}

void TAbastecimentoController::PublicaCuponsNoPosto()
{
    if (!VariosCaixas())
        return;
    const std::optional<QSqlDatabase> db = Retaguarda();
    if (!db || !ReservasComCupom(*db))
        return;
    const QString terminal = ReservaDocumento::Terminal();
    try {
        // This till's claimed fuelings whose coupon the back office does not have.
        QStringList chaves;
        {
            QSqlQuery q(*db);
            ConsultaBanco::Executa(q,
                                   QStringLiteral("select CHAVE from RESERVA_ABASTECIMENTO where TERMINAL = ? and "
                                                  "COO is null"),
                                   {terminal});
            while (q.next())
                chaves << q.value(0).toString();
        }
        for (const QString& chave : chaves) {
            // The copy of the claim's fueling (its nozzle, the automation's number and day).
            const QStringList campos = chave.split(u';');
            if (campos.size() != 6)
                continue;
            QSqlQuery l = Consulta(QStringLiteral("select ID, COO, DATA_ECF, HORA_ECF, ECF_SERIE from ABASTECIMENTO where ID_BICO = ? "
                                                  "and DATA_ABASTECIMENTO = ? and STATUS = 1 and COO is not null and "
                                                  "SELECAO_ABASTECIMENTO = 'Cupom Emitido'"),
                                   {campos[0].toInt(), QDate::fromString(campos[2], QStringLiteral("yyyy-MM-dd"))});
            while (l.next()) {
                if (Chave(l.value(0).toInt()) != chave)
                    continue;
                QSqlQuery q(*db);
                ConsultaBanco::Executa(q,
                                       QStringLiteral("update RESERVA_ABASTECIMENTO set ECF_SERIE = ?, COO = ?, DATA_ECF = ?, "
                                                      "HORA_ECF = ? where CHAVE = ? and TERMINAL = ?"),
                                       {l.value(4).toString().trimmed(), l.value(1).toInt(), l.value(2).toDate(),
                                        HoraDoCupom(l.value(3)), chave, terminal});
                break;
            }
        }
        // This till's stretches of loss whose coupon the back office does not have: the
        // loss's row that was charged over them.
        QList<std::pair<int, TTrecho>> trechos;
        {
            QSqlQuery q(*db);
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            ConsultaBanco::Executa(q,
                                   QStringLiteral("select ID_BICO, ENCERRANTE_INICIAL, ENCERRANTE_FINAL from RESERVA_PERDA "
                                                  "where TERMINAL = ? and COO is null"),
                                   {terminal});
            while (q.next())
                trechos.append({q.value(0).toInt(), TTrecho{Numero(q.value(1)), Numero(q.value(2))}});
        }
        for (const auto& [bico, trecho] : trechos) {
            QSqlQuery l = Consulta(QStringLiteral("select COO, DATA_ECF, HORA_ECF, ECF_SERIE from ABASTECIMENTO where ID_BICO = ? and "
                                                  "STRING_ABASTECIMENTO = 'Perda' and STATUS = 1 and COO is not null and "
                                                  "ENCERRANTE_INICIAL <= ? and ENCERRANTE_FINAL >= ? and "
                                                  "ENCERRANTE_FINAL > 0 order by ID desc"),
                                   {bico, Encerrante(trecho.Inicio), Encerrante(trecho.Fim)});
            if (!l.next())
                continue;
            QSqlQuery q(*db);
            ConsultaBanco::Executa(q,
                                   QStringLiteral("update RESERVA_PERDA set ECF_SERIE = ?, COO = ?, DATA_ECF = ?, "
                                                  "HORA_ECF = ? where ID_BICO = ? and ENCERRANTE_INICIAL = ? and "
                                                  "TERMINAL = ?"),
                                   {l.value(3).toString().trimmed(), l.value(0).toInt(), l.value(1).toDate(),
                                    HoraDoCupom(l.value(2)), bico, Encerrante(trecho.Inicio), terminal});
        }
    } catch (const std::exception& e) {
        qCWarning(lcAbastecimentoVenda) << "cupons do posto não gravados na retaguarda:" << e.what();
    }
}
