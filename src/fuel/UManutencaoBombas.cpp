/*
 * Exports the pump interventions stored in the local database for a chosen date range as PAF
 * records. The confirm button passes the two dates to GeraRegistrosB2, which fills the B1 and B2
 * records of the data module's shared PAF component from one query and then has them written out.
 * Because that component is shared, the record list is emptied before each run.
 */
#include "UManutencaoBombas.h"

#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Globais.h"
#include "UDataModule.h"
#include "UPAFArquivos.h"
#include "paf/ZIVoPAF.h"
#include "paf/ZIVoPAF_B_Class.h"
#include "EntradaQt.h"

#include <QDateEdit>
#include <QPushButton>
#include <QSqlQuery>

TFManutencaoBombas::TFManutencaoBombas(QWidget* Parent)
    : TFRegistrosBomba(QStringLiteral("FManutencaoBombas"), QStringLiteral("Manutenção de Bombas"), Parent)
{
    BtnConfirma = FConfirma;
    BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
    Liga(BtnConfirma, &QPushButton::clicked, this, &TFManutencaoBombas::BtnConfirmaClick);
}

void TFManutencaoBombas::BtnConfirmaClick()
{
    Confirma([this](const QDate& I, const QDate& F) { GeraRegistrosB2(I, F); });
}

void TFManutencaoBombas::GeraRegistrosB2(const QDate& Inicio, const QDate& Fim)
{
    TPAF_B& b = FDataModule->ZIVoPAF->PAF_B();
    UPAF::PegaEmpresaPAF(b.RegistroB1);
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // BETWEEN includes both end dates, and a start later than the end matches nothing. The LEFT
    // JOINs keep a movement whose nozzle, pump or seal row is missing; an inner join would drop it
    // from the export.
    ConsultaBanco::Executa(
        q,
        QStringLiteral("SELECT O.NUMERO_BOMBA, B.NUMERO_BICO, I.DATA_INTERVENCAO, M.HORA_SUBSTITUICAO, "
                       "I.MOTIVO_INTERVENCAO, I.CNPJ_EMPRESA, I.CPF_INTERVENTOR, LR.NUMERO_LACRE, LA.NUMERO_LACRE, "
                       "M.ENCERRANTE_ANTERIOR, M.ENCERRANTE_POSTERIOR FROM INTERVENCAO I "
                       "INNER JOIN MOVIMENTO_INTERVENCAO M ON M.ID_INTERVENCAO = I.ID "
                       "LEFT JOIN BICO B ON B.ID = M.ID_BICO LEFT JOIN BOMBA O ON O.ID = B.ID_BOMBA "
                       "LEFT JOIN LACRE LR ON LR.ID = M.LACRE_REMOVIDO LEFT JOIN LACRE LA ON LA.ID = M.LACRE_APLICADO "
                       "WHERE I.DATA_INTERVENCAO BETWEEN ? AND ? ORDER BY I.ID, M.ID"),
        {Inicio, Fim});
    b.RegistroB2.Clear();
    while (q.next()) {
        TRegistroB2& r = b.RegistroB2.New();
        r.BOMBA = q.value(0).toString();
        r.BICO = q.value(1).toString();
        r.DATA = QDateTime(q.value(2).toDate(), QTime(0, 0));
        // A time needs a date part here: 30 December 1899 is day zero of Delphi's TDateTime, so
        // the value stands for the time alone.
        r.HORA = QDateTime(QDate(1899, 12, 30), q.value(3).toTime());
        r.MOTIVO = q.value(4).toString();
        r.CNPJ_EMPRESA = q.value(5).toString();
        r.CPF_TECNICO = q.value(6).toString();
        r.NRO_LACRE_ANTES = q.value(7).toString();
        r.NRO_LACRE_APOS = q.value(8).toString();
        r.ENCERRANTE_ANTES = ConsultaBanco::Moeda(q.value(9));
        r.ENCERRANTE_APOS = ConsultaBanco::Moeda(q.value(10));
    }
    // An empty range stops before Grava, so no file is written for it.
    if (b.RegistroB2.Count() == 0) {
        Dialogs::MostraMensagem(QStringLiteral("Não existe movimento nessa data"));
        return;
    }
    RegistrosBomba::Grava(b, CaminhoLocal(QStringLiteral("c:\\yelvorn\\PAF_B.txt")), [&b] {
        b.WriteRegistroB1();
        b.WriteRegistroB2();
        b.WriteRegistroB9();
    });
    Dialogs::MostraMensagem(QStringLiteral("Arquivo gerado na pasta c:\\yelvorn\\PAF_B.txt"));
}
