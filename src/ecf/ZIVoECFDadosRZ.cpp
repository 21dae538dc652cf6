// The consumer of the coupon and the Redução Z data.

#include "ZIVoECFDadosRZ.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Textos.h"
#include "ZIVoECFTipos.h"

// ---------------------------------------------------------------------------
// Consumer

void TZIVoECFConsumidor::AtribuiConsumidor(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)
{
    // Trimming comes before the checks, so text made only of blanks counts as empty in both of
    // them.
    const QString documento = Trim(CPF_CNPJ);
    const QString nome = Trim(Nome);
    const QString endereco = Trim(Endereco);
    // Both checks stand above the first assignment. An assignment moved up here would leave the
    // consumer half changed when one of them throws.
    if (documento.isEmpty())
        throw EZIVoECFErro(QStringLiteral("CPF/CNPJ Não informado"));
    // A name without an address passes; an address needs a name, because the document number alone
    // does not satisfy this check.
    if (!endereco.isEmpty() && nome.isEmpty())
        throw EZIVoECFErro(QStringLiteral("Para informar o Endereço é necessário informar o Nome"));
    fpDocumento = documento;
    fpNome = nome;
    fpEndereco = endereco;
    // New data has to go to the printer again even when the previous consumer was already sent.
    // The document is not empty here, so Enviado() answers false until SetEnviado(true).
    fpEnviado = false;
}

void TZIVoECFConsumidor::Zera()
{
    fpDocumento.clear();
    fpNome.clear();
    fpEndereco.clear();
    // Enviado() still answers true after this, because with the three texts empty nothing is
    // assigned and nothing is left to send.
    fpEnviado = false;
}

// ---------------------------------------------------------------------------
// Redução Z data

TZIVoECFDadosRZ::TZIVoECFDadosRZ()
    : fpTodasAliquotas(std::make_unique<TZIVoECFAliquotas>()),
      fpICMS(std::make_unique<TZIVoECFAliquotas>(false)),
      fpISSQN(std::make_unique<TZIVoECFAliquotas>(false)),
      fpTotalizadoresNaoFiscais(std::make_unique<TZIVoECFComprovantesNaoFiscais>()),
      fpRelatorioGerencial(std::make_unique<TZIVoECFRelatoriosGerenciais>()),
      fpMeiosDePagamento(std::make_unique<TZIVoECFFormasPagamento>())
{
    // Clear goes through all six lists, so it can only run once the initialisers above have
    // created them.
    Clear();
}

// Members are destroyed in reverse order of declaration, so the ICMS and ISSQN lists go before
// fpTodasAliquotas, which owns the rows they point to. Keep that order in the class.
TZIVoECFDadosRZ::~TZIVoECFDadosRZ() = default;

void TZIVoECFDadosRZ::SetDataDoMovimento(const QDate& Valor)
{
    if (Valor != fpDataDoMovimento)
        fpDataDoMovimento = Valor;
}

void TZIVoECFDadosRZ::Clear()
{
    DataDaImpressora = QDateTime();
    fpDataDoMovimento = QDate();
    DataHoraEmissao = QDateTime();
    NumeroDeSerie.clear();
    NumeroDeSerieMFD.clear();
    NumeroDoECF.clear();
    NumeroDaLoja.clear();
    NumeroCOOInicial.clear();
    // The mark is -1 and not 0 because 0 is a real count, which MontaDadosReducaoZ writes as
    // 000000. A counter added to the class belongs in this list too, or it keeps the value of the
    // previous reduction.
    for (int* n : {&COO, &GNF, &CRO, &CRZ, &CCF, &CFD, &CDC, &NCN, &GRG, &GNFC, &CCDC, &CFC})
        *n = -1;
    // CalculaValoresVirtuais takes a negative total as one it may fill in, so an amount left out
    // here would pass for informed on the next reading.
    for (double* v : {&ValorGrandeTotal, &ValorVendaBruta, &VendaLiquida, &CancelamentoICMS, &DescontoICMS,
                      &AcrescimoICMS, &SubstituicaoTributariaICMS, &IsentoICMS, &NaoTributadoICMS, &TotalICMS,
                      &CancelamentoISSQN, &DescontoISSQN, &AcrescimoISSQN, &SubstituicaoTributariaISSQN, &IsentoISSQN,
                      &NaoTributadoISSQN, &TotalISSQN, &CancelamentoOPNF, &DescontoOPNF, &AcrescimoOPNF,
                      &TotalOperacaoNaoFiscal, &TotalTroco})
        *v = -1;
    // These two lists only point to rows of fpTodasAliquotas, so they are emptied before the owner
    // lets go of the rows.
    fpICMS->Clear();
    fpISSQN->Clear();
    fpTodasAliquotas->Clear();
    fpTotalizadoresNaoFiscais->Clear();
    fpRelatorioGerencial->Clear();
    fpMeiosDePagamento->Clear();
}

// AliqZ must not be null, since its type is read here. Type S goes to ISSQN and every other type
// to ICMS, so the type has to be set before the call; changing it later does not move the row.
void TZIVoECFDadosRZ::AdicionaAliquota(TZIVoECFAliquota* AliqZ)
{
    fpTodasAliquotas->Add(AliqZ);
    if (AliqZ->Tipo() == u'S')
        fpISSQN->Add(AliqZ);
    else
        fpICMS->Add(AliqZ);
}

// Works only on totals that are still negative, so informed values stay, and a second call does
// not recompute what the first one filled. The order matters: the net sale subtracts TotalISSQN
// and starts from the gross sale, so both are settled before it.
void TZIVoECFDadosRZ::CalculaValoresVirtuais()
{
    // Keeps the -1 mark out of the sums, where each amount not informed would otherwise shift the
    // result by one.
    auto conta = [](double v) { return v > -1; };
    // With no receipts listed the total stays at -1 and is left out of the text; receipts that add
    // up to zero give 0, which is written.
    if (TotalOperacaoNaoFiscal < 0) {
        TotalOperacaoNaoFiscal = -1;
        if (!fpTotalizadoresNaoFiscais->isEmpty()) {
            TotalOperacaoNaoFiscal = 0;
            for (const TZIVoECFComprovanteNaoFiscal* c : *fpTotalizadoresNaoFiscais)
                TotalOperacaoNaoFiscal += c->Total();
        }
    }
    // An empty list gives -1 and not 0, so "no rates" stays apart from "rates without sales". The
    // literal is -1.0 because both returns of the lambda must have the same type.
    auto soma = [](const TZIVoECFAliquotas& Lista) {
        if (Lista.isEmpty())
            return -1.0;
        double s = 0;
        for (const TZIVoECFAliquota* a : Lista)
            s += a->Total();
        return s;
    };
    if (TotalICMS < 0)
        TotalICMS = soma(*fpICMS);
    if (TotalISSQN < 0)
        TotalISSQN = soma(*fpISSQN);
    // Gross sale: the informed amounts outside the rates, plus the total of every rate of both
    // taxes. With IsentoICMS 100, DescontoICMS 10, an ICMS rate of 200 and an ISSQN rate of 50,
    // the rest at -1, it is 360.
    if (ValorVendaBruta < 0) {
        double s = 0;
        for (double v : {IsentoICMS, NaoTributadoICMS, SubstituicaoTributariaICMS, DescontoICMS, CancelamentoICMS,
                         IsentoISSQN, NaoTributadoISSQN, SubstituicaoTributariaISSQN, DescontoISSQN, CancelamentoISSQN})
            if (conta(v))
                s += v;
        for (const TZIVoECFAliquota* a : *fpTodasAliquotas)
            s += a->Total();
        // A sum of zero leaves the gross sale as not informed, and the net sale below is then
        // skipped as well.
        if (s > 0)
            ValorVendaBruta = s;
    }
    // Net sale: the gross less ICMS cancellations and discounts and less everything under ISSQN;
    // exempt, untaxed and substituted ICMS sales stay in. The 360 above, less the discount of 10
    // and TotalISSQN of 50, gives 300.
    if (VendaLiquida < 0 && conta(ValorVendaBruta)) {
        double s = ValorVendaBruta;
        for (double v : {CancelamentoICMS, DescontoICMS, TotalISSQN, CancelamentoISSQN, DescontoISSQN,
                         SubstituicaoTributariaISSQN, NaoTributadoISSQN, IsentoISSQN})
            if (conta(v))
                s -= v;
        VendaLiquida = s;
    }
}

// Calculates no totals itself: the derived ones appear only if CalculaValoresVirtuais ran before.
QString TZIVoECFDadosRZ::MontaDadosReducaoZ() const
{
    static const QString CRLF = QStringLiteral("\r\n");
    QString t;
    auto linha = [&](const char* Chave, const QString& Valor) { t += QLatin1String(Chave) + Valor + CRLF; };
    auto texto = [&](const char* Chave, const QString& Valor) {
        if (!Valor.isEmpty())
            linha(Chave, Valor);
    };
    // Zero is written and a negative is dropped: 42 gives 000042, 0 gives 000000, and -1 gives no
    // line at all.
    auto contador = [&](const char* Chave, int Valor) {
        if (Valor >= 0)
            linha(Chave, FormatFloat(QStringLiteral("000000"), Valor));
    };
    auto valor = [&](const char* Chave, double Valor) {
        if (Valor > -1)
            linha(Chave, FormatFloat(QStringLiteral("0.00"), Valor));
    };
    auto data = [&](const char* Chave, const QDateTime& Valor, const char* Mascara) {
        if (Valor.isValid() && Valor > QDateTime(DataZero, QTime(0, 0)))
            linha(Chave, FormatDateTime(QLatin1String(Mascara), Valor));
    };

    t += QStringLiteral("[ECF]") + CRLF;
    data("DataECF = ", DataDaImpressora, "dd/mm/yy");
    // The movement is a plain date, so it is taken to midnight to fit the helper; an invalid date
    // becomes an invalid QDateTime, which the helper skips.
    data("DataMovimento = ", fpDataDoMovimento.isValid() ? QDateTime(fpDataDoMovimento, QTime(0, 0)) : QDateTime(),
         "dd/mm/yy");
    // Minutes are "nn" in these masks, because "mm" is the month.
    data("DataHoraEmissao = ", DataHoraEmissao, "dd/mm/yy hh:nn:ss");
    texto("NumSerie = ", NumeroDeSerie);
    texto("NumSerieMFD = ", NumeroDeSerieMFD);
    texto("NumECF = ", NumeroDoECF);
    texto("NumLoja = ", NumeroDaLoja);
    texto("NumCOOInicial = ", NumeroCOOInicial);
    contador("NumCOO = ", COO);
    contador("NumCRZ = ", CRZ);
    contador("NumCRO = ", CRO);
    contador("NumGNF = ", GNF);
    contador("NumCCF = ", CCF);
    contador("NumCFD = ", CFD);
    contador("NumCDC = ", CDC);
    contador("NumGRG = ", GRG);
    // The same counter goes out under two keys, so a reader that looks for either name finds it.
    if (GNFC >= 0) {
        contador("NumNFC = ", GNFC);
        contador("NumGNFC = ", GNFC);
    }
    contador("NumCFC = ", CFC);
    contador("NumNCN = ", NCN);
    contador("NumCCDC = ", CCDC);

    // This heading and [OutrasICMS] are written even when no value follows; the sections built
    // from lists appear only when their list has rows.
    t += CRLF + QStringLiteral("[Totalizadores]") + CRLF;
    valor("VendaBruta = ", ValorVendaBruta);
    valor("VendaLiquida = ", VendaLiquida);
    valor("GrandeTotal = ", ValorGrandeTotal);
    valor("TotalDescontos = ", DescontoICMS);
    valor("TotalCancelamentos = ", CancelamentoICMS);
    valor("TotalAcrescimos = ", AcrescimoICMS);
    valor("TotalDescontosISSQN = ", DescontoISSQN);
    valor("TotalCancelamentosISSQN = ", CancelamentoISSQN);
    valor("TotalAcrescimosISSQN = ", AcrescimoISSQN);
    valor("TotalNaoFiscal = ", TotalOperacaoNaoFiscal);
    valor("TotalDescontosOPNF = ", DescontoOPNF);
    valor("TotalCancelamentosOPNF = ", CancelamentoOPNF);
    valor("TotalAcrescimosOPNF = ", AcrescimoOPNF);
    valor("TotalTroco = ", TotalTroco);

    if (!fpTodasAliquotas->isEmpty()) {
        t += CRLF + QStringLiteral("[Aliquotas]") + CRLF;
        int i = 0;
        for (const TZIVoECFAliquota* a : *fpTodasAliquotas) {
            // The rate in hundredths of a percent, so 17.5 becomes 1750. Rounding removes the
            // binary residue the multiplication can leave.
            const double centesimos = ArredondaDecimais(a->Aliquota() * 100, 0, raMeioPar);
            // The rate under its index in the printer's table, as the printer names its
            // totaliser (a list that leaves rates of the table out keeps the names); its
            // place in the list when the printer gives no index.
            bool numero = false;
            const int indice = a->Indice().trimmed().toInt(&numero);
            // Counts every row, also those with an index of their own, so the fallback number is
            // the true place in the list.
            ++i;
            // Index "03", type T, rate 18 and total 250 give the key 03T1800. An index that is not
            // a number from 1 to 99 would not fit the two digits, so the row's place is used
            // instead.
            t += FormatFloat(QStringLiteral("00"), numero && indice > 0 && indice < 100 ? indice : i) + a->Tipo() +
                 FormatFloat(QStringLiteral("0000"), centesimos) +
                 QStringLiteral(" = ") + FormatFloat(QStringLiteral("0.00"), a->Total()) + CRLF;
        }
    }

    t += CRLF + QStringLiteral("[OutrasICMS]") + CRLF;
    valor("TotalICMS = ", TotalICMS);
    valor("TotalISSQN = ", TotalISSQN);
    valor("TotalSubstituicaoTributaria = ", SubstituicaoTributariaICMS);
    valor("TotalNaoTributado = ", NaoTributadoICMS);
    valor("TotalIsencao = ", IsentoICMS);
    valor("TotalSubstituicaoTributariaISSQN = ", SubstituicaoTributariaISSQN);
    valor("TotalNaoTributadoISSQN = ", NaoTributadoISSQN);
    valor("TotalIsencaoISSQN = ", IsentoISSQN);

    if (!fpTotalizadoresNaoFiscais->isEmpty()) {
        t += CRLF + QStringLiteral("[NaoFiscais]") + CRLF;
        for (const TZIVoECFComprovanteNaoFiscal* c : *fpTotalizadoresNaoFiscais)
            t += AlinhaEsquerda(c->Indice(), 2) + u'_' + c->Descricao() + QStringLiteral(" = ") +
                 FormatFloat(QStringLiteral("0.00"), c->Total()) + CRLF;
        // A second pass, so that all totals come before all counters. The CON_ prefix keeps these
        // keys apart from those of the totals.
        for (const TZIVoECFComprovanteNaoFiscal* c : *fpTotalizadoresNaoFiscais)
            t += QStringLiteral("CON_") + c->Descricao() + QStringLiteral(" = ") +
                 FormatFloat(QStringLiteral("0000"), c->Contador()) + CRLF;
    }
    // Written with or without [NaoFiscais], so a section that follows has two blank lines before
    // it.
    t += CRLF;

    if (!fpRelatorioGerencial->isEmpty()) {
        t += CRLF + QStringLiteral("[RelatoriosGerenciais]") + CRLF;
        for (const TZIVoECFRelatorioGerencial* r : *fpRelatorioGerencial)
            t += AlinhaEsquerda(r->Indice(), 2) + u'_' + r->Descricao() + QStringLiteral(" = ") +
                 FormatFloat(QStringLiteral("0000"), r->Contador()) + CRLF;
    }

    if (!fpMeiosDePagamento->isEmpty()) {
        t += CRLF + QStringLiteral("[MeiosDePagamento]") + CRLF;
        for (const TZIVoECFFormaPagamento* f : *fpMeiosDePagamento)
            t += AlinhaEsquerda(f->Indice(), 2) + u'_' + f->Descricao() + QStringLiteral(" = ") +
                 FormatFloat(QStringLiteral("0.00"), f->Total()) + CRLF;
    }
    return t;
}

