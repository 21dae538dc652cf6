/*
 * Builds the signed PAF_C.txt register of fuelings for a date range. The base form supplies the
 * checked range; GeraRegistrosC2 fills the C1 header and the C2 records held by the data module's
 * component, first from the local ABASTECIMENTO table and then, on a station of several tills,
 * from the losses the back office returned. Only when at least one line was found does it pass the
 * write callbacks to RegistrosBomba::Grava. The records stay in the component between runs, so the
 * C2 list has to be cleared before it is filled.
 */
#include "UControleEncerrantes.h"

#include "AbastecimentoController.h"
#include "AbastecimentoInterno.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Globais.h"
#include "UDataModule.h"
#include "UPAFArquivos.h"
#include "paf/ZIVoPAF.h"
#include "paf/ZIVoPAF_C_Class.h"
#include "EntradaQt.h"

#include <QPushButton>
#include <QSqlQuery>

namespace {

// Fits a separate date and time column into one QDateTime. A missing date becomes 30/12/1899, day
// zero of the Delphi date type, and a missing time becomes midnight: 14:30 alone gives 30/12/1899
// 14:30. With both null the result is an invalid QDateTime.
QDateTime DataHora(const QVariant& Data, const QVariant& Hora)
{
    if (Data.isNull() && Hora.isNull())
        return QDateTime();
    const QDate d = Data.isNull() ? QDate(1899, 12, 30) : Data.toDate();
    return QDateTime(d, Hora.isNull() ? QTime(0, 0) : Hora.toTime());
}

// A table decimal in a register's currency field (four decimals).
Currency Quatro(const QVariant& Valor) { return ConsultaBanco::Moeda(Valor); }

}  // namespace

TFEncerrantes::TFEncerrantes(QWidget* Parent)
    : TFRegistrosBomba(QStringLiteral("FEncerrantes"), QStringLiteral("Controle de Encerrantes"), Parent)
{
    // This is the base form's own button under a second name, not another control.
    BTNCONFIRMA = FConfirma;
    BTNCONFIRMA->setObjectName(QStringLiteral("BTNCONFIRMA"));
    Liga(BTNCONFIRMA, &QPushButton::clicked, this, &TFEncerrantes::BTNCONFIRMAClick);
}

void TFEncerrantes::BTNCONFIRMAClick()
{
    Confirma([this](const QDate& I, const QDate& F) { GeraRegistrosC2(I, F); });
}

void TFEncerrantes::GeraRegistrosC2(const QDate& Inicio, const QDate& Fim)
{
    TPAF_C& c = FDataModule->ZIVoPAF->PAF_C();
    UPAF::PegaEmpresaPAF(c.RegistroC1);
    // A false answer for the ABASTECIMENTO table marks the C1 header as a whole; single rows are
    // marked apart, through RegistroValido.
    if (!FDataModule->ExisteVerificao(QStringLiteral("C2"), QStringLiteral("ABASTECIMENTO"), FDataModule->Conexao()))
        c.RegistroC1.InclusaoExclusao = true;
    c.RegistroC2.Clear();

    // A station of several tills: the file is the station's, the same on every till. Each
    // fueling is numbered by the automation's own number (each till's copy has an ID of
    // its own) and carries the coupon that sold it on whichever till (the other tills'
    // coupons copied from the back office first); the losses are the stretches of meter
    // the tills charged, as the back office holds them (a loss, which the automation did
    // not write, numbered 0).
    const bool posto = AbastecimentoInterno::VariosCaixas();
    // Empty means that no station list was obtained, which differs from a list with no losses in
    // it: only a list that was obtained replaces this till's own loss rows.
    std::optional<QList<AbastecimentoInterno::TPerdaDoPosto>> perdas;
    if (posto) {
        TAbastecimentoController::AcertaReservasDoPosto();
        perdas = AbastecimentoInterno::PerdasDoPostoEntre(Inicio, Fim);
    }

    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // With the station's losses at hand, the local 'Perda' rows are left out, or this till's
    // losses would appear twice. The IS NULL test is needed because in SQL a NULL compared with <>
    // is not true, which would drop ordinary fuelings. On a shared station the automation number,
    // date and time are sorted before A.ID, as that ID differs from till to till. The LEFT JOINs
    // keep fuelings whose nozzle, tank or product is not on file.
    ConsultaBanco::Executa(
        q,
        QStringLiteral("SELECT A.HASH_INCREMENTO, A.STATUS, A.ID, A.N_BOMBA, A.NOTA_NF, A.N_TANQUE, A.N_BICO, "
                       "A.DATA_ABASTECIMENTO, P.DESCRICAO_PDV, B.PRECO_BICO, A.VOLUME, A.VALOR_TOTAL, "
                       "A.HORA_ABASTATECIMENTO, A.DATA_ECF, A.HORA_ECF, A.ENCERRANTE_INICIAL AS EI, "
                       "A.ENCERRANTE_FINAL AS EF, A.COO, A.ECF_SERIE, A.ID_AUTOMACAO FROM ABASTECIMENTO A "
                       "LEFT JOIN BICO B ON B.ID = A.ID_BICO LEFT JOIN BOMBA O ON O.ID = B.ID_BOMBA "
                       "LEFT JOIN TANQUE T ON T.ID = B.ID_TANQUE LEFT JOIN PRODUTO P ON P.ID = T.ID_PRODUTO "
                       "WHERE A.DATA_ABASTECIMENTO BETWEEN ? AND ?%1 ORDER BY A.ENCERRANTE_INICIAL, %2A.ID")
            .arg(perdas ? QStringLiteral(" AND (A.STRING_ABASTECIMENTO IS NULL OR A.STRING_ABASTECIMENTO <> 'Perda')")
                        : QString(),
                 posto ? QStringLiteral("A.ID_AUTOMACAO, A.DATA_ABASTECIMENTO, A.HORA_ABASTATECIMENTO, ") : QString()),
        {Inicio, Fim});
    int linhas = 0;
    while (q.next()) {
        ++linhas;
        TRegistroC2& r = c.RegistroC2.New();
        // A HASH_INCREMENTO other than 0 marks the line as not valid; the line is still written to
        // the list.
        if (q.value(0).toInt() != 0)
            r.RegistroValido = false;
        const int status = q.value(1).toInt();
        // A fueling sold on a fiscal coupon carries the registers file's code for it
        // (EMITIDOCFN): the C2 line gives that coupon's printer serial, date and time only
        // under such a code.
        static const char* const kTextos[] = {"PENDENTE", "EMITIDOCFN", "AFERIÇÃO", "EMITIDA NF"};
        // kTextos has four entries, so only codes 0 to 3 may be used as an index into it.
        if (status < 0 || status > 3)
            continue;
        r.ID_ABASTECIMENTO = posto ? QString::number(q.value(19).toInt()) : q.value(2).toString();
        r.TANQUE = q.value(5).toString();
        r.BOMBA = q.value(3).toString();
        r.BICO = q.value(6).toString();
        r.COMBUSTIVEL = q.value(8).toString().trimmed();
        r.DATA_ABASTECIMENTO = DataHora(q.value(7), QVariant());
        r.HORA_ABASTECIMENTO = DataHora(QVariant(), q.value(12));
        r.ENCERRANTE_INICIAL = Quatro(q.value(15));
        r.ENCERRANTE_FINAL = Quatro(q.value(16));
        r.STATUS_ABASTECIMENTO = QString::fromUtf8(kTextos[status]);
        r.NRO_SERIE_ECF.clear();
        r.COO = 0;
        r.NRO_NOTA_FISCAL = 0;
        // The volume stays at zero for pending and calibration lines; only the coupon and invoice
        // branches below fill it in.
        r.VOLUME = Currency();
        if (status == 1) {
            r.NRO_SERIE_ECF = q.value(18).toString().trimmed();
            r.COO = q.value(17).toInt();
            r.VOLUME = Quatro(q.value(10));
            r.DATA = DataHora(q.value(13), QVariant());
            r.HORA = DataHora(QVariant(), q.value(14));
        } else if (status == 3) {
            r.NRO_NOTA_FISCAL = q.value(4).toString().trimmed().toInt();
            r.VOLUME = Quatro(q.value(10));
        }
    }
    q.finish();
    if (perdas) {
        for (const AbastecimentoInterno::TPerdaDoPosto& p : *perdas) {
            QSqlQuery b(ConsultaBanco::Local());
            ConsultaBanco::Executa(b,
                                   QStringLiteral("SELECT T.NUMERO_TANQUE, O.NUMERO_BOMBA, B.NUMERO_BICO, P.DESCRICAO_PDV "
                                                  "FROM BICO B LEFT JOIN BOMBA O ON O.ID = B.ID_BOMBA LEFT JOIN TANQUE T "
                                                  "ON T.ID = B.ID_TANQUE LEFT JOIN PRODUTO P ON P.ID = T.ID_PRODUTO "
                                                  "WHERE B.ID = ?"),
                                   {p.IdBico});
            // A loss whose nozzle is not in this till's BICO table gives no line and is not
            // counted.
            if (!b.next())
                continue;
            ++linhas;
            TRegistroC2& r = c.RegistroC2.New();
            r.ID_ABASTECIMENTO = QStringLiteral("0");
            // The tank's number as the fuelings carry it (N_TANQUE, a number).
            r.TANQUE = QString::number(b.value(0).toString().trimmed().toInt());
            r.BOMBA = b.value(1).toString();
            r.BICO = b.value(2).toString();
            r.COMBUSTIVEL = b.value(3).toString().trimmed();
            r.DATA_ABASTECIMENTO = QDateTime(p.Momento.date(), QTime(0, 0));
            r.HORA_ABASTECIMENTO = QDateTime(QDate(1899, 12, 30), p.Momento.time());
            // Going through text with three decimals drops the binary residue of the double before
            // it becomes a Currency.
            r.ENCERRANTE_INICIAL = Currency::FromString(QString::number(p.Trecho.Inicio, 'f', 3));
            r.ENCERRANTE_FINAL = Currency::FromString(QString::number(p.Trecho.Fim, 'f', 3));
            r.STATUS_ABASTECIMENTO = QStringLiteral("EMITIDOCFN");
            r.NRO_SERIE_ECF = p.Serie;
            r.COO = p.Coo;
            r.NRO_NOTA_FISCAL = 0;
            r.DATA = p.DataCupom.isValid() ? QDateTime(p.DataCupom, QTime(0, 0)) : QDateTime();
            r.HORA = p.HoraCupom.isValid() ? QDateTime(QDate(1899, 12, 30), p.HoraCupom) : QDateTime();
            // Taken from the two rounded readings, so the line agrees with itself: 1234.500 to
            // 1236.750 gives 2.250.
            r.VOLUME = r.ENCERRANTE_FINAL - r.ENCERRANTE_INICIAL;
        }
    }
    // Returning before Grava leaves a file from an earlier run untouched, since it is Grava that
    // deletes the old one.
    if (linhas == 0) {
        Dialogs::MostraMensagem(QStringLiteral("Não existe abastecimentos nessa data"));
        return;
    }
    if (posto && !perdas)
        Dialogs::MostraMensagem(QStringLiteral("Sem conexão com a retaguarda do posto: o arquivo traz as perdas que este "
                                               "caixa cobrou, não as dos outros caixas."));
    // The file name is appended without a separator, so the folder text has to end with one.
    const QString pasta = PastaPrograma();
    // c is captured by reference, which holds because Grava runs the callback before it returns.
    // The calls set the order in the file: header, fuelings, then the C9 record. If one throws,
    // the message below is not reached.
    RegistrosBomba::Grava(c, pasta + QStringLiteral("PAF_C.txt"), [&c] {
        c.WriteRegistroC1();
        c.WriteRegistroC2();
        c.WriteRegistroC9();
    });
    Dialogs::Informacao(QStringLiteral("Arquivo armazenado em: ") + pasta + QStringLiteral("PAF_C.txt"));
}
