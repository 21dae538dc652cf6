/*
 * Stores and deletes customers' cheques and looks up or loads the banks they refer to, all through
 * ConsultaBanco. Methods that open the local connection themselves catch exceptions, log them and
 * answer false or 0. Those that receive a connection let errors through, so that the caller can
 * abandon its whole transaction.
 */
#include "ChequeController.h"
#include "BancoController.h"

#include "ConsultaBanco.h"
#include "RegistroCarga.h"

#include <QDate>
#include <QLoggingCategory>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcCheque, "pdv.payment.cheque")

using ConsultaBanco::Executa;

bool TChequeController::IncluirCheque(const QList<TChequeClienteVO>& pListaCheque, QList<int>* Ids)
{
    try {
        QSqlDatabase db = ConsultaBanco::Local();
        ConsultaBanco::TTransacao transacao(db);
        QList<int> ids;
        for (const TChequeClienteVO& c : pListaCheque) {
            // Text that is not a real date in this form, such as "2024-02-30", gives an invalid
            // QDate and is stored as a typed NULL. A sale ID of 0 or less is stored as NULL too.
            const QDate data = QDate::fromString(c.DataCheque, QStringLiteral("yyyy-MM-dd"));
            ids << ConsultaBanco::InsereComId(
                db,
                QStringLiteral("insert into ECF_CHEQUE_CLIENTE (ID_BANCO, ID_CLIENTE, ID_ECF_MOVIMENTO, NUMERO_CHEQUE, "
                               "DATA_CHEQUE, AGENCIA, CONTA, OBSERVACOES, TIPO_CHEQUE, VALOR_CHEQUE, "
                               "ID_ECF_VENDA_CABECALHO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {c.IdBanco, c.IdCliente, c.IdEcfMovimento, c.NumeroCheque,
                 data.isValid() ? QVariant(data) : QVariant(QMetaType(QMetaType::QDate)), c.Agencia, c.Conta,
                 c.Observacoes, c.TipoCheque, c.ValorCheque.ToString(),
                 c.IdEcfVendaCabecalho > 0 ? QVariant(c.IdEcfVendaCabecalho) : QVariant(QMetaType(QMetaType::Int))});
        }
        // Ids is filled only after the commit, so on failure the caller's list keeps its previous
        // content.
        transacao.Confirma();
        if (Ids)
            *Ids = ids;
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcCheque) << "IncluirCheque:" << e.what();
        return false;
    }
}

bool TChequeController::ExcluiCheque(int Id)
{
    try {
        // An ID that matches no row deletes nothing and still answers true.
        ExcluiCheques(ConsultaBanco::Local(), {Id});
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcCheque) << "ExcluiCheque:" << e.what();
        return false;
    }
}

void TChequeController::ExcluiCheques(QSqlDatabase Db, const QList<int>& Ids)
{
    QSqlQuery q(Db);
    for (int id : Ids)
        Executa(q, QStringLiteral("delete from ECF_CHEQUE_CLIENTE where ID = ?"), {id});
}

void TChequeController::ExcluiChequesDaVenda(QSqlDatabase Db, int IdVenda)
{
    QSqlQuery q(Db);
    Executa(q, QStringLiteral("delete from ECF_CHEQUE_CLIENTE where ID_ECF_VENDA_CABECALHO = ?"), {IdVenda});
}

int TBancoController::ConsultaIDBanco(const QString& Codigo)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        // Where several banks share a code, the ordering makes the lowest ID win.
        Executa(q, QStringLiteral("select ID from BANCO where CODIGO = ") + ConsultaBanco::TextoLivre() +
                       QStringLiteral(" order by ID"),
                {Codigo});
        return q.next() ? q.value(0).toInt() : 0;
    } catch (const std::exception& e) {
        qCWarning(lcCheque) << "ConsultaIDBanco:" << e.what();
        return 0;
    }
}

bool TBancoController::GravaCargaBanco(const QString& vTupla)
{
    const TRegistroCarga registro{
        QStringLiteral("BANCO"),
        {QStringLiteral("ID"), QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("URL")},
        -1,
        [](int Id) { return ConsultaIdTabela(QStringLiteral("BANCO"), Id); },
        nullptr};
    // The ID must be a whole number on both engines.
    bool inteiro = false;
    // Checks the first field before anything is stored: " 12 |001" passes after trimming, while
    // "12a|001" or an empty ID answers false.
    vTupla.section(u'|', 0, 0).trimmed().toInt(&inteiro);
    if (!inteiro)
        return false;
    // The record is handed on with a closing bar, added only when absent, so "12|001|X|Y" becomes
    // "12|001|X|Y|".
    return GravaRegistroCarga(registro, vTupla.endsWith(u'|') ? vTupla : vTupla + u'|');
}
