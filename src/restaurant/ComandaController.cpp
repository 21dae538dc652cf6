#include "ComandaController.h"

#include "ConsultaBanco.h"
#include "Formatacao.h"

#include <QSqlQuery>

void TComandaController::FechaComanda(const QString& TipoComanda, const QString& IdEmpresa, const QString& IdComanda,
                                      const QString& COO, const QString& NumFab, bool ZeraTotal)
{
    const int empresa = StrToInt(IdEmpresa.trimmed());
    const int id = StrToInt(IdComanda.trimmed());
    const QString coo = COO.trimmed();
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(
        q,
        QStringLiteral("update COMANDA_CABECALHO set VL_ACRESCIMO = 0, VL_DESCONTO = 0, COUVERT = 0, SERVICO = 0, "
                       "ENTREGA = 0, CONSUMACAO = 0, DESCONTO = 0, %1COO_CUPOM = ?, NUM_FAB_C = ?, CUPOM = 'N', "
                       "STATUS = 'FECHADA', CR = 0, NECF = 0, CONFERIDO = 'N', HASH_INCREMENTO = -1 "
                       "where TIPO_COMANDA = ? and ID_EMPRESA = ? and ID = ?")
            .arg(ZeraTotal ? QStringLiteral("TOTAL = 0, ") : QString()),
        {coo.isEmpty() ? QVariant() : QVariant(StrToInt(coo)), NumFab, TipoComanda, empresa, id});
}

void TComandaController::ApagaItensComanda(const QString& TipoComanda, const QString& IdEmpresa,
                                           const QString& IdComanda)
{
    const int empresa = StrToInt(IdEmpresa.trimmed());
    const int id = StrToInt(IdComanda.trimmed());
    QSqlDatabase db = ConsultaBanco::Local();
    ConsultaBanco::TTransacao t(db);
    QSqlQuery q(db);
    for (const char* tabela : {"COMANDA_DETALHE", "COMANDA_TIPO_PAGAMENTO"})
        ConsultaBanco::Executa(q,
                               QStringLiteral("delete from %1 where TIPO_COMANDA = ? and ID_EMPRESA = ? and ID_COMANDA = ?")
                                   .arg(QLatin1String(tabela)),
                               {TipoComanda, empresa, id});
    t.Confirma();
}
