// The ICash driver's tables from the registers, the fiscal coupon with its footer and
// consumer blocks, non-fiscal receipts, withdrawals, reports and readings.

#include "ZIVoECFICash.h"

#include "CamposECF.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoECFDadosRZ.h"

#include <cmath>

namespace {
QByteArray Texto(const QByteArray& Bytes, int Largura) { return CampoTexto(Bytes, Largura); }
QByteArray Data8(const QDateTime& Data) { return FormatDateTime(QStringLiteral("ddmmyyyy"), Data).toLatin1(); }
QByteArray Numero(qint64 Valor, int Largura) { return CampoNumerico(QString::number(Valor), Largura); }

// The serial reading's text with its NUL bytes as blanks.
QStringList LinhasSerial(QByteArray Dados)
{
    Dados.replace('\0', ' ');
    return QString::fromLatin1(Dados).split(u'\n');
}
}  // namespace

// ---- tables

void TZIVoECFICash::CarregaAliquotas()
{
    // Rates sit in registers 19 to 35, one for each k from 1 to 17. LerTotaisAliquota runs the
    // same loading, since the totals come in the same registers.
    TZIVoECFClass::CarregaAliquotas();
    try {
        for (int k = 1; k <= 17; ++k) {
            const QByteArray r = Registro(18 + k);
            // An empty reply is treated as a blank type, which avoids reading past its end and
            // skips the slot like any type other than T or S.
            const QChar tipo = QChar::fromLatin1(Campo(r, 1, 1).isEmpty() ? ' ' : r.at(0));
            if (tipo != u'T' && tipo != u'S')
                continue;
            bool ok = false;
            double valor = Trim(QString::fromLatin1(Campo(r, 2, 5))).replace(u',', u'.').toDouble(&ok);
            if (!ok)
                valor = 0;
            TZIVoECFAliquota* aliq = fpAliquotas->New();
            // The index comes from the register slot, not from the place in the list, so skipped
            // slots leave gaps: type T in the third slot is always "T03".
            aliq->SetIndice(QString(tipo) + ZerosEsquerda(k, 2));
            aliq->SetAliquota(valor);
            aliq->SetTipo(tipo);
            aliq->SetTotal(Centavos(Campo(r, 8, 13)));
        }
    } catch (...) {
        // A failure halfway drops the whole list, so a partly loaded table is never taken for a
        // complete one.
        fpAliquotas.reset();
        throw;
    }
}

void TZIVoECFICash::LerTotaisAliquota() { CarregaAliquotas(); }

TZIVoECFAliquota* TZIVoECFICash::AchaICMSAliquota(QString& AliquotaICMS)
{
    // A doubled T is cut to one here and put back below, so "T3" and "TT03" both end up searched
    // as "TT03".
    if (AliquotaICMS.startsWith(QLatin1String("TT")))
        AliquotaICMS.remove(0, 1);
    const QChar c0 = AliquotaICMS.isEmpty() ? QChar() : AliquotaICMS.at(0);
    // These codes have no rate to look up. The letter, a "1" and five blanks make 7 characters, as
    // many as the form given to a rate that is found.
    if (c0 == u'F' || c0 == u'I' || c0 == u'N') {
        AliquotaICMS = (QString(c0) + u'1').leftJustified(7, u' ');
        return nullptr;
    }
    // At most two characters after the letter are used, padded with zeros: "S3" becomes "TS03".
    if (c0 == u'S')
        AliquotaICMS = QStringLiteral("TS") + ZerosEsquerda(AliquotaICMS.mid(1, 2), 2);
    else if (c0 == u'T')
        AliquotaICMS = QStringLiteral("TT") + ZerosEsquerda(AliquotaICMS.mid(1, 2), 2);
    TZIVoECFAliquota* aliq = TZIVoECFClass::AchaICMSAliquota(AliquotaICMS);
    // Replaces the search key by type, rate and percent sign, which makes 7 characters for a rate
    // below 100. When nothing is found the search text is left as the base class returned it.
    if (aliq)
        AliquotaICMS = QString(aliq->Tipo()) + FormatFloat(QStringLiteral("00.00"), aliq->Aliquota()) + u'%';
    return aliq;
}

void TZIVoECFICash::ProgramaAliquota(double, QChar, const QString&)
{
    throw EZIVoECFErro(QStringLiteral("ECF ") + ModeloStr() +
                       QStringLiteral(" só permite programação de Aliquotas em Estado de Intervenção técnica."));
}

void TZIVoECFICash::CarregaFormasPagamento()
{
    // Payment forms sit in registers 65 to 74. Each holds the total in positions 1 to 14, the name
    // in 16 to 30 and the linked-receipt flag in 31; a slot without a name is unused.
    TZIVoECFClass::CarregaFormasPagamento();
    try {
        for (int k = 1; k <= 10; ++k) {
            const QByteArray r = Registro(64 + k);
            const QString descricao = Trim(DecodificarPaginaDeCodigoECF(Campo(r, 16, 15)));
            if (descricao.isEmpty())
                continue;
            TZIVoECFFormaPagamento* fpg = fpFormasPagamento->New();
            // The slot number is the code that payment commands expect, so it must follow k even
            // when earlier slots are empty.
            fpg->SetIndice(ZerosEsquerda(k, 2));
            fpg->SetDescricao(descricao);
            fpg->SetTotal(Centavos(Campo(r, 1, 14)));
            fpg->SetPermiteVinculado(Campo(r, 31, 1) == "1");
        }
    } catch (...) {
        fpFormasPagamento.reset();
        throw;
    }
}

void TZIVoECFICash::LerTotaisFormaPagamento() { CarregaFormasPagamento(); }

void TZIVoECFICash::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao)
{
    QString pos = Posicao;
    if (Trim(pos).isEmpty()) {
        CarregaFormasPagamento();
        pos = ZerosEsquerda(fpFormasPagamento->Count() + 1, 2);
    }
    EnviaComando("0A" + pos.toLatin1() + Texto(Descricao, 15) + (PermiteVinculado ? "1" : "0"));
    // Loads the table again so that fpFormasPagamento shows the form just programmed.
    CarregaFormasPagamento();
}

void TZIVoECFICash::CarregaComprovantesNaoFiscais()
{
    // Non-fiscal receipts sit in registers 45 to 64, right before the payment forms. Positions 1
    // to 13 hold the total, 15 to 18 the counter and 19 to 33 the name.
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    try {
        for (int k = 1; k <= 20; ++k) {
            const QByteArray r = Registro(44 + k);
            const QString descricao = Trim(DecodificarPaginaDeCodigoECF(Campo(r, 19, 15)));
            if (descricao.isEmpty())
                continue;
            auto* cnf = new TZIVoECFComprovanteNaoFiscal;
            fpComprovantesNaoFiscais->Add(cnf);
            cnf->SetIndice(ZerosEsquerda(k, 2));
            cnf->SetDescricao(descricao);
            cnf->SetTotal(Centavos(Campo(r, 1, 13)));
            // A counter that isn't a number becomes 0 and doesn't stop the loading.
            cnf->SetContador(StrToIntDef(QString::fromLatin1(Campo(r, 15, 4)), 0));
        }
    } catch (...) {
        fpComprovantesNaoFiscais.reset();
        throw;
    }
}

void TZIVoECFICash::LerTotaisComprovanteNaoFiscal() { CarregaComprovantesNaoFiscais(); }

void TZIVoECFICash::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao)
{
    QString pos = Posicao;
    if (Trim(pos).isEmpty()) {
        CarregaComprovantesNaoFiscais();
        pos = ZerosEsquerda(fpComprovantesNaoFiscais->Count() + 1, 2);
    }
    // An empty type counts as an entry, like "+"; any other text is sent as "2".
    const bool entrada = Tipo == QLatin1String("+") || Tipo.isEmpty();
    EnviaComando("09" + pos.toLatin1() + (entrada ? "1" : "2") + Texto(Descricao, 15));
}

// ---- consumer and footer

QByteArray TZIVoECFICash::CampoDocumento(const QString& Documento)
{
    // Expects bare digits, because the length alone chooses the layout: punctuation would push a
    // short document past the limit of 12.
    const QString d = Trim(Documento);
    // 11 digits become 14 characters with their punctuation, and the 18 blanks before them fill
    // the 32. The other branch turns 14 digits into 18 characters and puts 14 blanks after them.
    if (d.size() < 12)
        return QByteArray(18, ' ') +
               (d.mid(0, 3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2)).toLatin1();
    return (d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2))
               .toLatin1() +
           QByteArray(14, ' ');
}

void TZIVoECFICash::EnviaConsumidor()
{
    TZIVoECFConsumidor* c = Consumidor();
    if (!c || Trim(c->Documento()).isEmpty() || c->Enviado())
        return;
    EnviaComando("2C" + Texto(CodificarPaginaDeCodigoECF(c->Nome()), 30) +
                     Texto(CodificarPaginaDeCodigoECF(c->Endereco()), 79) + CampoDocumento(c->Documento()),
                 5);
    // Marked only after the command succeeded; if it throws, the data stays pending and the next
    // call sends it again.
    c->SetEnviado(true);
}

// The parameter Texto hides the helper of the same name, which is why CampoTexto is called
// directly here.
QList<QByteArray> TZIVoECFICash::BlocosObservacao(const QByteArray& Texto)
{
    // The bytes pass through Latin-1 both ways, one character for one byte, so text already in the
    // printer's code page comes out unchanged.
    QStringList linhas = AjustaLinhas(QString::fromLatin1(Texto), Colunas(), 8).split(u'\n');
    // A final line break would otherwise count as one more line and could start a block of blanks
    // only.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    QList<QByteArray> blocos;
    // Each block always has four fields of 1 + 48 characters, 196 in all, with blank fields after
    // the last line. Five lines give two blocks, the second with one line of text and three blank
    // ones.
    for (int b = 0; b * 4 < linhas.size(); ++b) {
        QByteArray bloco;
        for (int i = b * 4; i < b * 4 + 4; ++i)
            bloco += '0' + CampoTexto(i < linhas.size() ? linhas.at(i).toLatin1() : QByteArray(), 48);
        blocos << bloco;
    }
    return blocos;
}

void TZIVoECFICash::Fecha(const QByteArray& Observacao, const QByteArray& Bloco, const QByteArray& Fechamento)
{
    // The order matters: the footer blocks and the consumer data belong to the open document, so
    // they must go before the command that closes it. An empty text sends no block.
    for (const QByteArray& b : BlocosObservacao(Observacao))
        EnviaComando(Bloco + b, 6);
    EnviaConsumidor();
    EnviaComando(Fechamento, 5);
}

void TZIVoECFICash::Subtotaliza(const QByteArray& Comando, double DescontoAcrescimo)
{
    // The kind digit is followed by a percentage field of zeros and the amount without its sign:
    // for -1.50 the command carries "2", "0000" and 1.50 in 12 digits. A zero adjustment sends no
    // command at all.
    if (DescontoAcrescimo != 0)
        EnviaComando(Comando + (DescontoAcrescimo < 0 ? "2" : "4") + "0000" +
                     CampoNumerico(std::fabs(DescontoAcrescimo), 2, 12));
}

// ---- coupon

void TZIVoECFICash::AbreCupom()
{
    ReiniciaAvisoPoucoPapel();
    EnviaComando("200", 10);
    // Sent after the coupon is open. Consumer data filled in later still goes out when Fecha calls
    // the same method.
    EnviaConsumidor();
}

void TZIVoECFICash::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                              double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                              const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int)
{
    // The quantity field has 7 digits, three of them decimals. 9999 itself passes; anything above
    // it is refused before a command is sent.
    if (Qtd > 9999)
        throw EZIVoECFCMDInvalido(QStringLiteral("Quantidade deve ser inferior a 9999."));
    // Three decimals are used only when the price loses something at two: 1.239 gives 3 and 2.50
    // gives 2. The digit goes right after the price, so the printer knows how to read its 8
    // digits.
    const int d = ArredondaDecimais(ValorUnitario, 2, raMeioAcima) != ValorUnitario ? 3 : 2;
    const QByteArray r = EnviaComando("21" + Texto(CodificarPaginaDeCodigoECF(Codigo), 14) +
                                          Texto(CodificarPaginaDeCodigoECF(Descricao), 28) +
                                          CampoNumerico(Qtd, 3, 7) + Texto(CodificarPaginaDeCodigoECF(Unidade), 3) +
                                          CampoNumerico(ValorUnitario, d, 8) + QByteArray::number(d) +
                                          AliquotaECF.toLatin1(),
                                      7);
    // Zero and negative adjustments are ignored, so the direction comes from DescontoAcrescimo
    // alone: "D" is a discount and any other text a surcharge.
    if (ValorDescontoAcrescimo <= 0)
        return;
    const bool desconto = DescontoAcrescimo == QLatin1String("D");
    QByteArray ajuste;
    // Both forms take 17 characters, the kind digit, 4 for the percentage and 12 for the amount,
    // with zeros in the part not used. Percentages use kinds 1 and 3, amounts 2 and 4.
    if (TipoDescontoAcrescimo == QLatin1String("%"))
        ajuste = QByteArray(desconto ? "1" : "3") + CampoNumerico(ValorDescontoAcrescimo, 2, 4) + QByteArray(12, '0');
    else
        ajuste = QByteArray(desconto ? "2" : "4") + "0000" + CampoNumerico(ValorDescontoAcrescimo, 2, 12);
    // The first three characters of the sale's reply tell which item to adjust. The item is
    // already sold by then, so an error here leaves it in the coupon without its adjustment.
    EnviaComando("26" + ajuste + Campo(r, 1, 3), 4);
}

void TZIVoECFICash::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray&) { Subtotaliza("27", DescontoAcrescimo); }

// CodFormaPagto is sent as it comes, without padding, so it must be the two-digit index given by
// CarregaFormasPagamento.
void TZIVoECFICash::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray&, bool, int)
{
    EnviaComando("22" + CodFormaPagto.toLatin1() + CampoNumerico(Valor, 2, 13));
}

void TZIVoECFICash::FechaCupom(const QByteArray& Observacao, int) { Fecha(Observacao, "23", "17"); }

void TZIVoECFICash::CancelaCupom(int)
{
    // With no document open the last coupon is cancelled by 2A, otherwise the open one by 29.
    // Asking the state costs an extra exchange, and an error in it stops the cancellation.
    if (Estado() == estLivre)
        EnviaComando("2A", 20);
    else
        EnviaComando("29", 8);
}

// The item number takes three digits, the same width as the one in the sale's reply.
void TZIVoECFICash::CancelaItemVendido(int NumItem) { EnviaComando("25" + Numero(NumItem, 3), 10); }

// ---- non-fiscal receipts

void TZIVoECFICash::AbreNaoFiscal(const QString& CPF_CNPJ, const QString&, const QString&)
{
    // Only the document is replaced; the consumer's stored name and address are kept, and those
    // passed to this method are not used.
    if (!Trim(CPF_CNPJ).isEmpty() && Consumidor())
        Consumidor()->AtribuiConsumidor(Trim(CPF_CNPJ), Consumidor()->Nome(), Consumidor()->Endereco());
    EnviaComando("30", 10);
    EnviaConsumidor();
}

void TZIVoECFICash::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray&)
{
    // The amount comes before the code here and has 12 digits, unlike the payment command, which
    // puts the code first and uses 13.
    EnviaComando("31" + CampoNumerico(Valor, 2, 12) + CodCNF.toLatin1());
}

void TZIVoECFICash::SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray&)
{
    Subtotaliza("37", DescontoAcrescimo);
}

void TZIVoECFICash::EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray&, bool)
{
    EnviaComando("32" + CodFormaPagto.toLatin1() + CampoNumerico(Valor, 2, 13));
}

void TZIVoECFICash::FechaNaoFiscal(const QByteArray& Observacao, int) { Fecha(Observacao, "33", "18"); }

// An open receipt is cancelled by 38; in any other state 39 is sent.
void TZIVoECFICash::CancelaNaoFiscal() { EnviaComando(Estado() == estNaoFiscal ? "38" : "39", 16); }

void TZIVoECFICash::Retirada(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                             const QString& DescricaoFPG)
{
    // Both descriptions are resolved before anything is sent, so an unknown name throws without
    // moving any value in the printer.
    TZIVoECFComprovanteNaoFiscal* cnf = AchaCNFDescricao(DescricaoCNF, true, true);
    if (!cnf)
        throw EZIVoECFErro(QStringLiteral("Não existe nenhum Comprovante Não Fiscal cadastrado como: \"") +
                           DescricaoCNF + u'"');
    TZIVoECFFormaPagamento* fpg = AchaFPGDescricao(DescricaoFPG, true, true, false);
    if (!fpg)
        throw EZIVoECFErro(QStringLiteral("Não existe nenhuma Forma de Pagamento cadastrada como: \"") +
                           DescricaoFPG + u'"');
    const QList<QByteArray> blocos = BlocosObservacao(Obs);
    // Only the first block fits the command, so lines of Obs beyond the fourth are not printed.
    // Without text the block is left out altogether.
    EnviaComando("41" + cnf->Indice().toLatin1() + fpg->Indice().toLatin1() + CampoNumerico(Valor, 2, 13) +
                     (blocos.isEmpty() ? QByteArray() : blocos.first()),
                 15);
}

void TZIVoECFICash::Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                            const QString& DescricaoFPG, int)
{
    Retirada(Valor, Obs, DescricaoCNF, DescricaoFPG);
}

void TZIVoECFICash::Suprimento(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                               const QString& DescricaoFPG, int)
{
    // The usual name is translated to the one looked up in the printer's table, whatever its case
    // and surrounding blanks. Any other description is searched for as given.
    const QString cnf = Trim(DescricaoCNF).toUpper() == QLatin1String("SUPRIMENTO") ? QStringLiteral("FUNDO DE CAIXA")
                                                                                    : DescricaoCNF;
    Retirada(Valor, Obs, cnf, DescricaoFPG);
}

// ---- reports and readings

void TZIVoECFICash::AbreGaveta() { EnviaComando("45"); }

void TZIVoECFICash::LeituraX() { EnviaComando("510", 50); }

void TZIVoECFICash::LeituraXSerial(QStringList& Linhas)
{
    // Must come right before the command: another exchange in between would turn the mode off, and
    // the reply would then be awaited as a frame.
    fsLeDadosSerial = true;
    Linhas = LinhasSerial(EnviaComando("650", 20));
}

void TZIVoECFICash::ReducaoZ(const QDateTime& DataHora)
{
    QByteArray ajuste = "00";
    if (DataHora.isValid()) {
        // The parameter hides the reader of the same name, so this-> is needed to get the
        // printer's clock.
        const QDateTime relogio = this->DataHora();
        // The difference is capped at 5 seconds to fit one digit. With the printer 3 seconds ahead
        // of DataHora the result is "13", and with it a minute behind "05". If the clock can't be
        // read as a date, secsTo gives 0 and "00" is sent.
        const qint64 s = std::min<qint64>(std::llabs(relogio.secsTo(DataHora)), 5);
        if (s > 0)
            ajuste = QByteArray(DataHora <= relogio ? "1" : "0") + QByteArray::number(s);
    }
    EnviaComando("72" + ajuste, 50);
}

void TZIVoECFICash::AbreRelatorioGerencial(int) { EnviaComando("5601", 50); }

void TZIVoECFICash::LinhaRelatorioGerencial(const QByteArray& Linha, int) { ImprimirLinhaALinha(Linha, "570"); }

void TZIVoECFICash::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString&, double Valor)
{
    EnviaComando("47" + CodFormaPagto.toLatin1() + "01" + CampoNumerico(Valor, 2, 13) + COO.toLatin1());
}

void TZIVoECFICash::LinhaCupomVinculado(const QByteArray& Linha) { ImprimirLinhaALinha(Linha, "420"); }

void TZIVoECFICash::FechaRelatorio()
{
    // Estado() has just refreshed fsST1, and estRelatorio comes only from 'B' and 'F': the first
    // is closed by 58, the second by 43. In any other state nothing is sent, so an extra call does
    // no harm.
    if (Estado() == estRelatorio)
        EnviaComando(fsST1 == 'B' ? "58" : "43");
}

// The field has two digits, so larger requests are cut: 150 lines become 99.
void TZIVoECFICash::PulaLinhas(int NumLinhas) { EnviaComando("44" + Numero(std::min(NumLinhas, 99), 2)); }

void TZIVoECFICash::MudaHorarioVerao() { EnviaComando("71", 3); }

void TZIVoECFICash::MudaHorarioVerao(bool EHorarioVerao)
{
    // The command only switches the setting and carries no target value, so the current one is
    // read first; sending it blindly could undo the wanted state.
    if (EHorarioVerao != HorarioVerao())
        MudaHorarioVerao();
}

void TZIVoECFICash::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada)
{
    // The second argument grows with the period, one unit for each day on top of 60: ten days
    // apart gives 70. The reading by reductions below does the same with their numbers.
    EnviaComando("55" + Data8(DataInicial) + Data8(DataFinal) + (Simplificada ? "1" : "0"),
                 int(DataInicial.date().daysTo(DataFinal.date())) + 60);
}

void TZIVoECFICash::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada)
{
    EnviaComando("54" + Numero(ReducaoInicial, 4) + Numero(ReducaoFinal, 4) + (Simplificada ? "1" : "0"),
                 ReducaoFinal - ReducaoInicial + 60);
}

void TZIVoECFICash::LeituraMemoriaFiscalSerial(const QDateTime&, const QDateTime&, QStringList& Linhas, bool)
{
    fsLeDadosSerial = true;
    Linhas = LinhasSerial(EnviaComando("660", 20));
}

void TZIVoECFICash::LeituraMemoriaFiscalSerial(int, int, QStringList& Linhas, bool Simplificada)
{
    const QDateTime hoje = Agora();
    LeituraMemoriaFiscalSerial(hoje, hoje, Linhas, Simplificada);
}

void TZIVoECFICash::IdentificaOperador(const QString& Nome)
{
    // The operator in register 90 is compared without regard to case or surrounding blanks, and
    // command 70 is skipped when the name is already set.
    const QString atual = Trim(QString::fromLatin1(Registro(90))).toUpper();
    if (atual != Trim(Nome).toUpper())
        EnviaComando("70" + Texto(CodificarPaginaDeCodigoECF(Nome), 10));
}
