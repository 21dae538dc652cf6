// The Mecaf driver's tables (rates, payment methods, non-fiscal receipt kinds), the fiscal
// coupon, the other documents, readings, cheque and the small operations.

#include "ZIVoECFMecaf.h"

#include "CamposECF.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"

#include <cmath>

namespace {
QByteArray Indice2Bytes(int i) { return ZerosEsquerda(i, 2).toLatin1(); }


// 5 March 2024 becomes "050324".
QByteArray Data6(const QDateTime& Data) { return FormatDateTime(QStringLiteral("ddmmyy"), Data).toLatin1(); }

// A position given by the caller when it is a number within [Menor, Maior]; -1 otherwise.
int PosicaoDada(const QString& Posicao, int Menor, int Maior)
{
    bool ok = false;
    const int n = Trim(Posicao).toInt(&ok);
    // Text that is empty, not a number or out of range is not an error: the -1 makes the callers
    // look for the first free position instead.
    return ok && n >= Menor && n <= Maior ? n : -1;
}
}  // namespace

// ---- tax rates

void TZIVoECFMecaf::CarregaAliquotas()
{
    // Both replies are fetched before the base method is called, so a command that throws does so
    // before this method touches the table.
    const QByteArray r86 = Registro(86);
    const int issAltas = ByteHex(r86, 8), issBaixas = ByteHex(r86, 10);
    const QByteArray r30 = EnviaComando("30");
    TZIVoECFClass::CarregaAliquotas();
    for (int n = 0; n < 16; ++n) {
        // The reply holds sixteen rates of four digits from position 6, so n = 2 starts at 14, and
        // "1800" there is 18.00.
        const double valor = ArredondaDecimais(StrToIntDef(QString::fromLatin1(Campo(r30, 6 + 4 * n, 4)), 0) / 100.0,
                                               2, raMeioAcima);
        // A zero rate is an unused slot. Skipping it can leave gaps, but each entry's index still
        // carries the slot number, which LerTotaisAliquota and ProgramaAliquota depend on.
        if (valor <= 0)
            continue;
        TZIVoECFAliquota* aliq = fpAliquotas->New();
        aliq->SetIndice(QStringLiteral("T") + ZerosEsquerda(n, 2));
        aliq->SetAliquota(valor);
        // Each status byte covers eight slots, the lowest bit first: slot 3 is bit 0x08 of the low
        // byte, and slot 10 is bit 0x04 of the high one.
        const bool iss = n < 8 ? (issBaixas & (1 << n)) : (issAltas & (1 << (n - 8)));
        if (iss)
            aliq->SetTipo(u'S');
    }
}

void TZIVoECFMecaf::LerTotaisAliquota()
{
    if (!fpAliquotas)
        CarregaAliquotas();
    for (TZIVoECFAliquota* aliq : *fpAliquotas) {
        bool ok = false;
        // The digits of the index are also the register's number: "T05" is totalled by register
        // 05. An index without digits keeps the total it had.
        const int n = aliq->Indice().mid(1, 2).toInt(&ok);
        if (ok)
            aliq->SetTotal(ValorRegistro(n, 6, 15));
    }
}

TZIVoECFAliquota* TZIVoECFMecaf::AchaICMSAliquota(QString& AliquotaICMS)
{
    // The argument is rewritten in place, so the caller receives the normalised code as well as
    // the entry. One T is removed here so that "TT05" and "T05" follow the same path below.
    if (AliquotaICMS.startsWith(QLatin1String("TT")))
        AliquotaICMS.remove(0, 1);
    const QChar c0 = AliquotaICMS.isEmpty() ? QChar() : AliquotaICMS.at(0);
    // These codes have no entry in the table. The null result goes with a usable code left in the
    // argument: "F1" becomes "F00", the form that VendeItem sends.
    if (c0 == u'F' || c0 == u'I' || c0 == u'N') {
        AliquotaICMS = QString(c0) + QStringLiteral("00");
        return nullptr;
    }
    if (c0 == u'T')
        AliquotaICMS = QStringLiteral("TT") + ZerosEsquerda(AliquotaICMS.mid(1, 2), 2);
    return TZIVoECFClass::AchaICMSAliquota(AliquotaICMS);
}

void TZIVoECFMecaf::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    const bool iss = Tipo.toUpper() == u'S';
    // The table is read again so that the search for a free slot sees what the printer holds now.
    CarregaAliquotas();
    int pos = PosicaoDada(Posicao, 1, 15);
    // With T01 and T02 taken the search stops at 3. Going one past the last slot lets 16 mean that
    // none is free, which the test below turns into an exception. Slots with a zero rate are not
    // in the table and so count as free; slot 0 is not offered.
    if (pos < 0)
        for (pos = 1; pos <= 16; ++pos)
            if (!AchaICMSIndice(QStringLiteral("T") + ZerosEsquerda(pos, 2)))
                break;
    if (pos > 15)
        throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novas Aliquotas"));
    // An 18% rate for slot 3 goes out as "46", "03", "1800" and then "001" when its type is S, or
    // "000" otherwise.
    EnviaComando("46" + Indice2Bytes(pos) + CampoNumerico(Aliquota, 2, 4) + (iss ? "001" : "000"));
    // The new rate is added to the table in memory as well, which saves reading it all back from
    // the printer.
    TZIVoECFAliquota* aliq = fpAliquotas->New();
    aliq->SetIndice(QStringLiteral("T") + ZerosEsquerda(pos, 2));
    aliq->SetAliquota(Aliquota);
    if (iss)
        aliq->SetTipo(u'S');
}

// ---- payment methods and non-fiscal receipt kinds

void TZIVoECFMecaf::LerDescricoes(int Primeiro, int Ultimo,
                                  const std::function<void(int, const QString&, double)>& Adiciona)
{
    for (int n = Primeiro; n <= Ultimo; ++n) {
        // Payment methods (n from 0 to 15) thus live in registers 50 to 65 and non-fiscal receipts
        // (16 to 31) in 66 to 81. Each index costs one exchange.
        const QByteArray r = Registro(50 + n);
        const QString descricao = Trim(DecodificarPaginaDeCodigoECF(Campo(r, 6, 16)));
        // Blank descriptions are unused positions. The callback receives n itself, so the indices
        // stay right when there are gaps.
        if (!descricao.isEmpty())
            Adiciona(n, descricao, Valor(r, 22, 15));
    }
}

void TZIVoECFMecaf::CarregaFormasPagamento()
{
    TZIVoECFClass::CarregaFormasPagamento();
    try {
        LerDescricoes(0, 15, [this](int n, const QString& Descricao, double Total) {
            TZIVoECFFormaPagamento* fpg = fpFormasPagamento->New();
            fpg->SetIndice(ZerosEsquerda(n, 2));
            fpg->SetDescricao(Descricao);
            fpg->SetTotal(Total);
        });
    } catch (...) {
        // A table read halfway must not pass for a complete one, so it is discarded before the
        // exception goes on.
        fpFormasPagamento.reset();
        throw;
    }
}

// The total comes in the same register as the description, so refreshing the totals means loading
// the whole table again.
void TZIVoECFMecaf::LerTotaisFormaPagamento() { CarregaFormasPagamento(); }

void TZIVoECFMecaf::ProgramaFormaPagamento(QByteArray& Descricao, bool, const QString& Posicao)
{
    // The argument is replaced by the 16-character field, so the caller sees the text as it was
    // sent to the printer.
    Descricao = CampoTexto(Descricao, 16);
    CarregaFormasPagamento();
    int pos = PosicaoDada(Posicao, 1, 15);
    // The search starts at 0, although a position given by the caller is accepted only from 1; a
    // given "0" therefore ends up here too. Reaching 16 means that all sixteen positions are
    // taken.
    if (pos < 0)
        for (pos = 0; pos <= 16; ++pos)
            if (!AchaFPGIndice(ZerosEsquerda(pos, 2)))
                break;
    if (pos > 15)
        throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novas Formas de Pagamento"));
    // Command 29 also programs the non-fiscal receipts; the index alone tells them apart, 00 to 15
    // here and 16 to 31 there.
    EnviaComando("29" + Indice2Bytes(pos) + Descricao);
    TZIVoECFFormaPagamento* fpg = fpFormasPagamento->New();
    fpg->SetIndice(ZerosEsquerda(pos, 2));
    fpg->SetDescricao(DecodificarPaginaDeCodigoECF(Descricao));
}

void TZIVoECFMecaf::CarregaComprovantesNaoFiscais()
{
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    try {
        LerDescricoes(16, 31, [this](int n, const QString& Descricao, double Total) {
            auto* cnf = new TZIVoECFComprovanteNaoFiscal;
            cnf->SetIndice(ZerosEsquerda(n, 2));
            cnf->SetDescricao(Descricao);
            cnf->SetTotal(Total);
            fpComprovantesNaoFiscais->Add(cnf);
        });
    } catch (...) {
        fpComprovantesNaoFiscais.reset();
        throw;
    }
}

void TZIVoECFMecaf::LerTotaisComprovanteNaoFiscal() { CarregaComprovantesNaoFiscais(); }

void TZIVoECFMecaf::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString&, const QString& Posicao)
{
    Descricao = CampoTexto(Descricao, 16);
    CarregaComprovantesNaoFiscais();
    int pos = PosicaoDada(Posicao, 16, 31);
    // The same search as for payment methods, over the upper half of the indices: 32 is one past
    // the last and means that no position is free.
    if (pos < 0)
        for (pos = 16; pos <= 32; ++pos)
            if (!AchaCNFIndice(ZerosEsquerda(pos, 2)))
                break;
    if (pos > 31)
        throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novos Comprovantes não Fiscais"));
    EnviaComando("29" + Indice2Bytes(pos) + Descricao);
    auto* cnf = new TZIVoECFComprovanteNaoFiscal;
    cnf->SetIndice(ZerosEsquerda(pos, 2));
    cnf->SetDescricao(DecodificarPaginaDeCodigoECF(Descricao));
    fpComprovantesNaoFiscais->Add(cnf);
}

// ---- the fiscal coupon

void TZIVoECFMecaf::AbreCupom()
{
    ReiniciaAvisoPoucoPapel();
    QByteArray documento;
    TZIVoECFConsumidor* consumidor = Consumidor();
    // The newer firmware gets the bare opening command, without the consumer's document.
    if (!FirmwareNovo() && !consumidor->Documento().isEmpty())
        documento = CampoTexto(Limpo(consumidor->Documento()), 28);
    EnviaComando("10" + documento, 8);
    // The command carries the document alone. The consumer counts as sent only when there is no
    // name or address still to be printed.
    if (!documento.isEmpty() && Trim(consumidor->Nome()).isEmpty() && Trim(consumidor->Endereco()).isEmpty())
        consumidor->SetEnviado(true);
}

void TZIVoECFMecaf::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF,
                              double Qtd, double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                              const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int)
{
    // Both refusals come before any command goes out, so a rejected item leaves the printer's
    // coupon untouched.
    if (Qtd > 9999)
        throw EZIVoECFCMDInvalido(QStringLiteral("Quantidade deve ser inferior a 9999."));
    if (DescontoAcrescimo == QLatin1String("A") && ValorDescontoAcrescimo > 0)
        throw EZIVoECFCMDInvalido(QStringLiteral("ECF ") + ModeloStr() +
                                  QStringLiteral(" não permite Acréscimo por Item"));

    const QByteArray codigo = CampoTexto(Limpo(Codigo), 13);
    const QByteArray unidade = CampoTexto(Limpo(Unidade), 2);
    QByteArray prefixo, quantidade, preco;
    // The layouts differ in width as well as in prefix: the quantity has three decimals in both,
    // but six digits here against seven for older firmware, and the price here has two decimals in
    // every case.
    if (FirmwareNovo()) {
        quantidade = CampoNumerico(Qtd, 3, 6);
        prefixo = DescricaoGrande() ? QByteArray() : QByteArray("-");
        preco = CampoNumerico(ValorUnitario, 2, 11);
    } else {
        quantidade = CampoNumerico(Qtd, 3, 7);
        // A price that changes when rounded to cents needs the third decimal: 1.999 is sent with
        // "H" and three decimals, 1.50 with "G" and two. The field has 11 digits either way, so
        // the letter alone tells the scale.
        const bool milesimos = ArredondaDecimais(ValorUnitario, 2, raMeioAcima) != ValorUnitario;
        prefixo = milesimos ? "H" : "G";
        preco = CampoNumerico(ValorUnitario, milesimos ? 3 : 2, 11);
    }
    // The mark selects the field's width: 10% is "%1000", four digits with two decimals, while an
    // amount is "&" and 15 digits. An item without discount still carries the field, filled with
    // zeros.
    const QByteArray desconto = TipoDescontoAcrescimo == QLatin1String("%")
                                    ? "%" + CampoNumerico(ValorDescontoAcrescimo, 2, 4)
                                    : "&" + CampoNumerico(ValorDescontoAcrescimo, 2, 15);

    // The limit of 190 characters is five lines of 38, which keeps the line count below to a
    // single digit.
    const QByteArray texto = Limpo(TrimRight(DecodificarPaginaDeCodigoECF(Descricao.toLatin1())).left(190));
    int linhas = 0;
    QByteArray descricao;
    // A count of 0 goes with the fixed 20-character description, used for short texts and when
    // long descriptions are off.
    if (texto.size() <= 20 || !DescricaoGrande())
        descricao = CampoTexto(texto, 20);
    else {
        // Rounds up to whole lines: 45 characters give (45 + 37) / 38 = 2 lines, padded to 76,
        // while exactly 38 give 1.
        linhas = int((texto.size() + 37) / 38);
        descricao = CampoTexto(texto, linhas * 38);
    }
    EnviaComando("11" + prefixo + quantidade + preco + AliquotaECF.toLatin1() + desconto + unidade + codigo +
                     QByteArray::number(linhas) + descricao,
                 2);
}

void TZIVoECFMecaf::CancelaItemVendido(int NumItem)
{
    EnviaComando("12" + CampoNumerico(QString::number(NumItem), 3), 1);
}

void TZIVoECFMecaf::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray&)
{
    // The "@" marks a surcharge and stands before the amount; without it the same command carries
    // a discount, or zero when there is neither.
    const QByteArray acrescimo = DescontoAcrescimo > 0 ? "@" : "";
    EnviaComando("06" + acrescimo + "&" + CampoNumerico(DescontoAcrescimo, 2, 15), 2);
    // Payments come after the subtotal, so the mark of a pending linked receipt starts clear for
    // them.
    fsVinculado = false;
}

void TZIVoECFMecaf::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                    bool ImprimeVinculado, int)
{
    // fsVinculado remembers that a payment of this coupon already asked for a linked receipt. A
    // second one is refused before anything is sent; SubtotalizaCupom and FechaCupom clear the
    // mark.
    if (ImprimeVinculado) {
        if (fsVinculado)
            throw EZIVoECFErro(QStringLiteral("Já existe Forma de Pagamento com \ncomprovante NAO fiscal vinculado "
                                              "pendente. \nImpressora: ") +
                               ModeloStr() +
                               QStringLiteral(" aceita apenas um \nComprovante não Fiscal Viculado por Cupom."));
        fsVinculado = true;
    }
    // The newer firmware receives no observation, so both the flag and the text stay empty for it.
    QByteArray obs = FirmwareNovo() ? QByteArray() : Limpo(DecodificarPaginaDeCodigoECF(Observacao));
    QByteArray flag;
    // Longer than the 40-character field: the 80-character one, so no character is lost.
    if (obs.size() > 40) {
        flag = "4";
        obs = CampoTexto(obs, 80);
    } else if (obs.size() >= 2) {
        flag = "2";
        obs = CampoTexto(obs, 40);
    }
    EnviaComando("07" + CodFormaPagto.toLatin1() + CampoNumerico(Valor, 2, 15) + flag + obs, 5);

    // The printer's own registers decide whether there is change: with a subtotal of 50.00 and
    // 60.00 paid, a further "07" follows with the cash method and an amount of zeros. An exact or
    // partial payment sends nothing more.
    if (TotalPago() > Subtotal()) {
        const TZIVoECFFormaPagamento* dinheiro = AchaFPGDescricao(QStringLiteral("Dinheiro"), false, true, false);
        // Index "00" stands in when the table has no method described as "Dinheiro".
        const QByteArray codigo = dinheiro ? dinheiro->Indice().toLatin1() : QByteArray("00");
        EnviaComando("07" + codigo + QByteArray(15, '0'), 5);
    }
}

void TZIVoECFMecaf::FechaCupom(const QByteArray& Observacao, int)
{
    const int colunas = Colunas();
    const QString limpo = QString::fromLatin1(Limpo(DecodificarPaginaDeCodigoECF(Observacao)));
    QStringList linhas = AjustaLinhas(limpo, colunas, 8).split(u'\n');
    linhas.removeLast();  // after the last line end
    // An empty message still sends one blank line, so the text and its length are not empty.
    if (linhas.isEmpty())
        linhas.append(QString());
    QByteArray texto;
    for (const QString& l : std::as_const(linhas))
        texto += AlinhaEsquerda(l, colunas).toLatin1() + '\n';
    // The length counts the padding and the line ends: a line of 48 columns takes 49 bytes, and
    // eight of them make 392, within the three digits of the field.
    EnviaComando("08S" + CampoNumerico(QString::number(texto.size()), 3) + texto, int(texto.count('\n')) + 7);
    fsVinculado = false;
}

void TZIVoECFMecaf::VendeItemCentavo()
{
    // "N00" is a form AchaICMSAliquota leaves without needing a table entry, and "D" with a
    // discount of zero passes VendeItem's refusal of surcharges.
    VendeItem(QStringLiteral("00000"), QStringLiteral("CUPOM SERA CANCELADO"), QStringLiteral("N00"), 1, 0.01, 0,
              QString(), QStringLiteral("%"), QStringLiteral("D"), 0);
}

void TZIVoECFMecaf::CancelaCupom(int)
{
    try {
        EnviaComando("14", 18);
    } catch (const Exception& e) {
        // Code 51 has no message of its own in MensagemErro, so its number appears in the text and
        // can be found here. Other errors go on to the caller, as does a failure of the second
        // attempt.
        if (!e.Message().contains(QLatin1String("51")))
            throw;
        // The printer cancels no coupon without items: one item of a cent first.
        VendeItemCentavo();
        EnviaComando("14", 18);
    }
    // Closes a report or receipt that may still be open; it sends no closing command when the
    // printer reports none.
    FechaRelatorio();
}

// ---- non-fiscal documents and reports

void TZIVoECFMecaf::AbreNaoFiscal(const QString&, const QString&, const QString&) { EnviaComando("22", 10); }

void TZIVoECFMecaf::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs)
{
    // The "&" and fifteen zeros are a discount of nothing, in the same form that VendeItem uses
    // for amounts.
    EnviaComando("23" + CodCNF.toLatin1() + CampoNumerico(Valor, 2, 15) + "&" + QByteArray(15, '0'), 5);
    // The observation is cut to the width of two printed lines and goes out as report text,
    // separate from the item's command.
    if (!Trim(QString::fromLatin1(Obs)).isEmpty())
        LinhaRelatorioGerencial(Obs.left(2 * Colunas()), 0);
}

// Nothing is sent: the discount and the message are ignored, and the document stays as the items
// left it.
void TZIVoECFMecaf::SubtotalizaNaoFiscal(double, const QByteArray&) {}

void TZIVoECFMecaf::FechaNaoFiscal(const QByteArray&, int) { EnviaComando("21", 12); }

void TZIVoECFMecaf::CancelaNaoFiscal() { EnviaComando("25", 10); }

void TZIVoECFMecaf::AbreCupomVinculado(const QString&, const QString&, const QString&, double)
{
    // None of the four arguments goes into the command.
    EnviaComando("20", 8);
}

void TZIVoECFMecaf::LinhaCupomVinculado(const QByteArray& Linha) { LinhaRelatorioGerencial(Linha, 0); }

// The same command 15 as LeituraX, ending in 1 instead of 0.
void TZIVoECFMecaf::AbreRelatorioGerencial(int) { EnviaComando("151", 40); }

void TZIVoECFMecaf::LinhaRelatorioGerencial(const QByteArray& Linha, int)
{
    ImprimirLinhaALinha(Limpo(DecodificarPaginaDeCodigoECF(Linha)), "260");
}

void TZIVoECFMecaf::FechaRelatorio()
{
    // These are the bits for which Estado answers estRelatorio. Testing them first makes the call
    // harmless when nothing is open, which CancelaCupom relies on.
    if (ByteHex(Registro(84), 6) & 0x07)
        EnviaComando("21", 12);
}

// ---- readings

void TZIVoECFMecaf::LeituraX() { EnviaComando("150", 40); }

void TZIVoECFMecaf::ReducaoZ(const QDateTime&) { EnviaComando("160", 40); }

void TZIVoECFMecaf::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool)
{
    // Reductions 10 to 15 are sent as "1800100015". The second argument grows with the range, here
    // to 405, because a longer range takes the printer longer.
    EnviaComando("18" + CampoNumerico(QString::number(ReducaoInicial), 4) +
                     CampoNumerico(QString::number(ReducaoFinal), 4),
                 ReducaoFinal - ReducaoInicial + 400);
}

void TZIVoECFMecaf::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool)
{
    // The days between the dates play the part of the number of reductions: 1 to 31 March gives 30
    // + 400.
    EnviaComando("17" + Data6(DataInicial) + Data6(DataFinal),
                 int(DataInicial.date().daysTo(DataFinal.date())) + 400);
}

void TZIVoECFMecaf::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas, bool)
{
    QByteArray r = EnviaComando("37" + CampoNumerico(QString::number(ReducaoInicial), 4) +
                                    CampoNumerico(QString::number(ReducaoFinal), 4),
                                ReducaoFinal - ReducaoInicial + 60);
    // NUL bytes become blanks before decoding, so that none ends up inside the lines. Whatever the
    // caller had in Linhas is replaced.
    Linhas = SeparaLinhas(DecodificarPaginaDeCodigoECF(r.replace('\0', ' ')));
}

void TZIVoECFMecaf::LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                               QStringList& Linhas, bool)
{
    QByteArray r = EnviaComando("36" + Data6(DataInicial) + Data6(DataFinal),
                                int(DataInicial.date().daysTo(DataFinal.date())) + 60);
    Linhas = SeparaLinhas(DecodificarPaginaDeCodigoECF(r.replace('\0', ' ')));
}

// ---- cheque

void TZIVoECFMecaf::ImprimeCheque(const QString&, double Valor, const QString& Favorecido, const QString& Cidade,
                                  const QDateTime& Data, const QString& Observacao)
{
    static const QByteArray layout("\x24\x4B\x48\x0A\x24\x0A\x24\x24\x28\x24\x24\x4B", 12);
    const QByteArray favorecido = CampoTexto(CodificarPaginaDeCodigoECF(Favorecido), 80);
    const QByteArray cidade = CampoTexto(CodificarPaginaDeCodigoECF(Cidade), 20);
    // The observation closes the command, so it needs no padding and may be empty; the payee and
    // the city before it have fixed widths of 80 and 20.
    const QByteArray obs = Limpo(Observacao.left(160));
    // This goes first on its own: if the printer refuses it, the exception keeps the cheque's data
    // from being sent.
    EnviaComando("011");
    EnviaComando("02" + layout + CampoNumerico(Valor, 2, 15) + favorecido + cidade + "1" + Data6(Data) + obs, 10);
}

void TZIVoECFMecaf::CancelaImpressaoCheque() { EnviaComando("04"); }

// ---- other operations

void TZIVoECFMecaf::AbreGaveta()
{
    Dorme(300);
    // The explicit QByteArray makes "+" append the byte 0x14; on the bare literal it would be
    // pointer arithmetic.
    EnviaComando(QByteArray("240") + char(0x14) + "P");
}

// The state is read first so that the opposite one is requested; asking for the one already in
// force is what error codes 26 and 27 report.
void TZIVoECFMecaf::MudaHorarioVerao() { MudaHorarioVerao(!HorarioVerao()); }

void TZIVoECFMecaf::MudaHorarioVerao(bool EHorarioVerao) { EnviaComando(EHorarioVerao ? "27+" : "27-", 3); }

void TZIVoECFMecaf::MudaArredondamento(bool Arredondar) { EnviaComando(Arredondar ? "501" : "500"); }
