/*
 * Collects a period's fiscal documents into blocks A and C of one writer, then saves, signs and
 * announces the text file. GerarAtoCotepe3505 parses the dates, publishes the period and the
 * writer through the file-level variables, and calls the two block fillers, which reach them there
 * instead of through parameters. Block C takes electronic invoices first, then manual notes, then
 * printer coupons. The fillers work only while a generation is running, because the pointer to the
 * writer is null at other times.
 */
#include "UAtoCotep35_05.h"

#include "Biblioteca.h"
#include "CFOPController.h"
#include "ConfiguracaoVO.h"
#include "Dialogs.h"
#include "EAD.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ImpressoraController.h"
#include "NFeController.h"
#include "NotaFiscalController.h"
#include "RegistroRController.h"
#include "Relogio.h"
#include "UDataModule.h"
#include "atocotepe35/ZIVoAtoCotepe35_2005.h"

namespace UAtoCotep35_05 {

using namespace AtoCotepe35;

namespace {

QString gDataInicial;
QString gDataFinal;
// Points at a local object of GerarAtoCotepe3505 and owns nothing; non-null also means that a
// generation is in progress.
TZIVoAtoCotepe35_2005* gAtoCotepe = nullptr;

TZIVoAtoCotepe35_2005& Escritor()
{
    if (!gAtoCotepe)
        throw Exception(QStringLiteral("A geração do Ato COTEPE 35/05 não foi iniciada"));
    return *gAtoCotepe;
}

// A floating amount as a record's currency value (the nearest ten-thousandth).
Currency Moeda(double Valor) { return Currency::FromDouble(Valor); }

// A short date ("dd/mm/yyyy") at midnight; no date for an empty text.
QDateTime DataCurta(const QString& Texto)
{
    if (Texto.trimmed().isEmpty())
        return {};
    return QDateTime(StrToDate(Texto.trimmed()), QTime(0, 0));
}

// A customer document into CPF when it has 11 characters, else into CNPJ.
template <class R>
void Documento(R& Registro, const QString& CpfCnpj)
{
    if (CpfCnpj.size() == 11)
        Registro.CPF = CpfCnpj;
    else
        Registro.CNPJ = CpfCnpj;
}

void GerarNFe(TBloco_C& Bloco)
{
    std::optional<QList<TNfeCabecalhoVO>> notas;
    // Without a back-office connection notas stays unset, which is treated like a period without
    // invoices: one blank C020 and no error.
    if (FDataModule->ConectaBalcao())
        notas = TNFeController::NfeSPED(gDataInicial, gDataFinal);
    if (!notas || notas->isEmpty()) {
        Bloco.RegistroC020New();
        return;
    }
    for (const TNfeCabecalhoVO& n : *notas) {
        TRegistroC020& r = Bloco.RegistroC020New();
        r.IND_OPER = toperSaidaPrestacao;
        r.IND_EMIT = emitEmissaoPropria;
        r.COD_PART = QString::number(n.IdCliente);
        r.COD_MOD = n.CodigoModelo;
        r.COD_SIT = n.SituacaoNota.trimmed() == u"C" ? sdctoCancelado : sdctoRegular;
        r.SER = n.Serie;
        r.NUM_DOC = n.Numero;
        r.DT_DOC = DataCurta(n.DataEmissao);
        r.DT_E_S = DataCurta(n.DataEntradaSaida);
        r.VL_DOC = Moeda(n.ValorTotal);
        r.IND_PGTO = AtoCotepe35::tpVista;
        r.VL_FRT = Moeda(n.ValorFrete);
        r.VL_SEG = Moeda(n.ValorSeguro);
        r.VL_OUT_DA = Moeda(n.ValorDespesasAcessorias);
        r.VL_BC_ICMS = Moeda(n.BaseCalculoIcms);
        r.VL_ICMS = Moeda(n.ValorIcms);
    }
}

void GerarNotasManuais(TBloco_C& Bloco)
{
    const auto notas = TNotaFiscalController::ConsultaNFCabecalhoSPED(gDataInicial, gDataFinal);
    if (!notas || notas->isEmpty()) {
        // An empty period still yields one blank header and one blank item.
        Bloco.RegistroC550New();
        Bloco.RegistroC555New();
        return;
    }
    for (const TNotaFiscalCabecalhoVO& n : *notas) {
        TRegistroC550& r = Bloco.RegistroC550New();
        Documento(r, n.CpfCnpjCliente);
        r.COD_MOD = QStringLiteral("02");
        r.COD_SIT = n.Cancelada == u"S" ? sdctoCancelado : sdctoRegular;
        r.SER = n.Serie;
        r.SUB = n.Subserie;
        r.NUM_DOC = n.Numero;
        r.DT_DOC = DataCurta(n.DataEmissao);
        r.VL_DOC = Moeda(n.TotalNf);
        r.VL_DESC = Moeda(n.Desconto);
        r.VL_MERC = Moeda(n.TotalProdutos);
        r.VL_BC_ICMS = Moeda(n.BaseIcms);
        r.VL_ICMS = Moeda(n.Icms);
        r.COD_INF_OBS.clear();
        // Items are read per note and added right after their header. A missing result leaves the
        // note with its C550 alone.
        const auto itens = TNotaFiscalController::ConsultaNFDetalheSPED(n.Id);
        if (!itens)
            continue;
        for (const TNotaFiscalDetalheVO& i : *itens) {
            TRegistroC555& t = Bloco.RegistroC555New();
            t.NUM_ITEM = i.Item;
            t.COD_ITEM = QString::number(i.IdProduto);
            t.VL_UNIT = i.ValorUnitario;
            t.QTD = i.Quantidade;
            t.UNID = i.DescricaoUnidade;
            t.VL_ITEM = Moeda(i.ValorTotal);
            t.VL_DESC_I = Moeda(i.Desconto);
            t.CST = i.Cst;
            // The note's Cfop value is translated by a lookup for each item, unlike the coupons
            // below, whose CFOP is used directly.
            t.CFOP = QString::number(TCFOPController::BuscaCFOPID(i.Cfop));
            t.VL_BC_ICMS_I = Moeda(i.BaseIcms);
            t.ALIQ_ICMS = Moeda(i.TaxaIcms);
            t.VL_ICMS_I = Moeda(i.Icms);
        }
    }
}

// The coupons of each printer's Reduções Z of the period, finished and cancelled alike.
void GerarCupons(TBloco_C& Bloco)
{
    // Set before the queries and put back by TFim in GerarAtoCotepe3505, even when a query throws.
    FDataModule->QUEM = QStringLiteral("AtoCotepe");
    const auto impressoras = TImpressoraController::TabelaImpressora();
    if (!impressoras)
        return;
    for (const TImpressoraVO& imp : *impressoras) {
        const auto reducoes = TRegistroRController::TabelaR02(gDataInicial, gDataFinal, imp.Id);
        if (!reducoes)
            continue;
        for (const TR02VO& z : *reducoes) {
            // The movement date is reformatted from ISO to the day-first text the coupon queries
            // take: 2024-03-05 becomes 05/03/2024. The same day serves as both start and end, so
            // each pass covers one day of one printer.
            const QString dia = FormatDateTime(QStringLiteral("dd/mm/yyyy"), Biblioteca::DataIsoParaData(z.DataMovimento));
            const auto cupons = TRegistroRController::TabelaR04(dia, dia, imp.Id);
            if (!cupons)
                continue;
            // One query brings the whole day's items, grouped by coupon ID, instead of one query
            // per coupon. No result becomes an empty map, so the coupons are still written,
            // without items.
            const QMap<int, QList<TR05VO>> itensDoDia =
                TRegistroRController::TabelaR05(dia, dia, imp.Id, QStringLiteral("Sped")).value_or(QMap<int, QList<TR05VO>>());
            for (const TR04VO& c : *cupons) {
                const bool cancelado = c.Cancelado == u"S";
                TRegistroC600& r = Bloco.RegistroC600New();
                Documento(r, c.CPFCNPJ);
                r.COD_MOD = imp.ModeloDocumentoFiscal;
                r.COD_SIT = cancelado ? sdctoCancelado : sdctoRegular;
                r.ECF_CX = QString::number(imp.Numero);
                r.ECF_FAB = imp.Serie;
                r.CRO = QString::number(z.CRO);
                r.CRZ = QString::number(z.CRZ);
                r.NUM_DOC = QString::number(c.COO);
                r.DT_DOC = c.DataEmissao.trimmed().isEmpty() ? QDateTime() : StrToDateTime(c.DataEmissao.trimmed());
                r.VL_DOC = c.ValorLiquido;
                // A cancelled coupon of 50.00 has 50.00 in both VL_DOC and VL_CANC; a finished one
                // leaves VL_CANC as the new record had it.
                if (cancelado)
                    r.VL_CANC = c.ValorLiquido;
                r.VL_DESC = c.Desconto;
                r.VL_ACMO = c.Acrescimo;
                r.VL_ISS = c.ISSQN;
                r.VL_BC_ICMS = c.BaseIcms;
                r.VL_ICMS = c.Icms;
                r.VL_ISEN = c.IcmsIsento;
                r.VL_NT = c.IcmsNaoTributado;
                r.VL_ST = c.IcmsSubstituicao;
                // A cancelled coupon contributes its C600 but no C605 items.
                if (cancelado)
                    continue;
                for (const TR05VO& i : itensDoDia.value(c.Id)) {
                    TRegistroC605& t = Bloco.RegistroC605New();
                    t.NUM_ITEM = i.Item;
                    t.COD_ITEM = QString::number(i.IdProduto);
                    t.QTD = i.Quantidade;
                    t.UNID = QString::number(i.IdUnidade);
                    t.VL_ITEM = i.TotalItem;
                    t.CFOP = QString::number(i.CFOP);
                    t.ALIQ_ICMS = Moeda(i.AliquotaICMS);
                }
            }
        }
    }
}

}  // namespace

void GerarBlocoA3505()
{
    TBloco_A& bloco = Escritor().Bloco_A();
    bloco.RegistroA001New().IND_MOV = imovComDados;
    // A fixed set of blank records: the till issues no service documents, and a goods
    // coupon is already in C600.
    bloco.RegistroA020New();
    bloco.RegistroA300New();
    bloco.RegistroA310New();
    bloco.RegistroA350New();
    bloco.RegistroA360New();
}

void GerarBlocoC3505()
{
    TBloco_C& bloco = Escritor().Bloco_C();
    bloco.RegistroC001New().IND_MOV = imovComDados;
    GerarNFe(bloco);
    GerarNotasManuais(bloco);
    GerarCupons(bloco);
}

void GerarAtoCotepe3505(const QString& DataInicial, const QString& DataFinal)
{
    // A nested call would replace the writer and period that the outer one is still using, so it
    // is refused before anything changes.
    if (gAtoCotepe)
        throw Exception(QStringLiteral("A geração do Ato COTEPE 35/05 já está em andamento"));
    if (!FDataModule)
        throw Exception(QStringLiteral("sem módulo de dados"));
    // The writer lives for this call; the caller tag goes back to what it was.
    struct TFim {
        // Read when fim is created, before GerarCupons overwrites it; the destructor then runs on
        // normal return and on exceptions.
        QString Quem = FDataModule->QUEM;
        ~TFim()
        {
            gAtoCotepe = nullptr;
            if (FDataModule)
                FDataModule->QUEM = Quem;
        }
    } fim;
    // Both dates are parsed before the shared period is changed, so a bad one stops the run with
    // nothing filled or written.
    const QDateTime inicio(StrToDate(DataInicial), QTime(0, 0));
    const QDateTime fim_(StrToDate(DataFinal), QTime(0, 0));
    gDataInicial = DataInicial;
    gDataFinal = DataFinal;
    // The time stamp makes names distinct down to the second: 5 March 2024 at 14:07:09 gives Laudo
    // followed by 05032024140709.txt.
    const QString nome = gConfiguracao.Laudo + Agora().toString(QStringLiteral("ddMMyyyyhhmmss")) + QStringLiteral(".txt");

    TZIVoAtoCotepe35_2005 escritor;
    gAtoCotepe = &escritor;
    QStringList mensagens;
    // Messages are only gathered here, so a reported content check does not interrupt the run;
    // they are shown after the announcement.
    escritor.SetOnError([&mensagens](const QString& Mensagem) { mensagens << Mensagem; });
    escritor.SetArquivo(nome);
    escritor.SetDT_INI(inicio);
    escritor.SetDT_FIN(fim_);
    GerarBlocoA3505();
    GerarBlocoC3505();
    escritor.SaveFileTXT();
    // The file must be complete on disk before it is signed, and the announcement waits for both
    // steps.
    TEAD_Class::SingEAD(escritor.Path() + nome);
    Dialogs::Informacao(QStringLiteral("Arquivo armazenado em: ") + escritor.Path() + nome);
    if (!mensagens.isEmpty())
        Dialogs::Informacao(mensagens.join(u'\n'));
}

}  // namespace UAtoCotep35_05
