// The Schalter driver's tables (rates, payment methods, non-fiscal receipt kinds), the
// fiscal coupon, the other documents, readings and the small operations.

#include "ZIVoECFSchalter.h"

#include "CamposECF.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"

#include <QScopeGuard>

#include <cmath>

namespace {
// Asks for the printer's status. FechaRelatorio reads the reply as an 8-byte block and looks at
// its sixth byte.
const QByteArray CmdStatus("\xDF\x20\x20");
// Opens the paper for the fiscal coupon, the non-fiscal receipt and the linked receipt alike; the
// command sent after it makes the difference.
const QByteArray CmdAbre("\x01\x92");

QByteArray Indice2Bytes(int i) { return ZerosEsquerda(i, 2).toLatin1(); }


QByteArray Brancos(int N) { return QByteArray(N, ' '); }

// The date as six digits with a two-digit year: 5 March 2024 becomes "050324".
QByteArray Data6(const QDateTime& Data) { return FormatDateTime(QStringLiteral("ddmmyy"), Data).toLatin1(); }

// The caller's position when it is a number within [0, Maior]; -1 otherwise.
int PosicaoDada(const QString& Posicao, int Maior)
{
    // Empty or non-numeric text fails toInt and gives -1, as does a number outside the range. The
    // callers take -1 as a request to search for the first free position.
    bool ok = false;
    const int n = Trim(Posicao).toInt(&ok);
    return ok && n >= 0 && n <= Maior ? n : -1;
}

// A number in its shortest decimal writing ("1.5", "10").
QString Curto(double Valor) { return QString::number(Valor, 'g', 15); }

// The consumer identification: a CNPJ (longer than 11) in the first field, a CPF in the second.
QByteArray ComandoConsumidor(const QByteArray& Documento)
{
    // Both fields are sent in either case, the other one blank, so the payload keeps its fixed
    // length: 3 + 18 + 11 bytes.
    return Documento.size() > 11 ? "\x05\x20\x20" + CampoTexto(Documento, 18) + Brancos(11)
                                 : "\x05\x20\x20" + Brancos(18) + CampoTexto(Documento, 11);
}

// Counts the digits after the point in a text made by Curto: "1.255" gives 3, "10" gives 0.
int Decimais(const QString& Curto)
{
    const qsizetype ponto = Curto.indexOf(u'.');
    return ponto < 0 ? 0 : int(Curto.size() - ponto - 1);
}
}  // namespace

// ---- tax rates

void TZIVoECFSchalter::CarregaAliquotas()
{
    // The base call comes first because the loop adds its entries to fpAliquotas.
    TZIVoECFClass::CarregaAliquotas();
    try {
        for (int n = 0; n <= 15; ++n) {
            const QByteArray r = Comando("\xE1" + Indice2Bytes(n), 42);
            const double aliquota = Valor(Bytes(r, 5, 5));
            // A position without a rate gets no entry. ProgramaAliquota relies on this: an index
            // missing from the table counts as free.
            if (aliquota <= 0)
                continue;
            TZIVoECFAliquota* aliq = fpAliquotas->New();
            aliq->SetIndice(ZerosEsquerda(n, 2));
            aliq->SetAliquota(aliquota);
            aliq->SetTotal(Valor(Bytes(r, 11, 16)));
            if (Bytes(r, 4, 1) == "S")
                aliq->SetTipo(u'S');
        }
    } catch (...) {
        // A failure halfway drops the table, so a partly read one is never taken for the printer's
        // full set of rates.
        fpAliquotas.reset();
        throw;
    }
}

// Each total arrives in the same 42-byte block as its rate, so refreshing the totals means reading
// the whole table again.
void TZIVoECFSchalter::LerTotaisAliquota() { CarregaAliquotas(); }

TZIVoECFAliquota* TZIVoECFSchalter::AchaICMSAliquota(QString& AliquotaICMS)
{
    const QChar c0 = AliquotaICMS.isEmpty() ? QChar() : AliquotaICMS.at(0);
    if (c0 == u'F' || c0 == u'I' || c0 == u'N') {
        // The fixed positions of the non-taxed totalisers; this one test is "3 or above".
        const bool nova = Versao() >= 3;
        // The three totalisers follow one another from 16 in the newer firmware and from 12 in the
        // older, so "I" becomes "17" with version 3.1 and "13" with version 2.04.
        const int base = c0 == u'F' ? 0 : c0 == u'I' ? 1 : 2;
        AliquotaICMS = QString::number((nova ? 16 : 12) + base);
        return nullptr;
    }
    // Pads the position to the two digits used as table index: "T5" becomes "T05". At most two
    // characters after the T are kept.
    if (c0 == u'T')
        AliquotaICMS = QStringLiteral("T") + ZerosEsquerda(AliquotaICMS.mid(1, 2), 2);
    return TZIVoECFClass::AchaICMSAliquota(AliquotaICMS);
}

// Programs a rate at the given position or at the first free one. The table is read anew before
// the search, and the new entry is added only after the printer has accepted the command, so an
// error leaves the table as read.
void TZIVoECFSchalter::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    // The rate travels as four digits with two implied decimals: 18 becomes "1800".
    const QByteArray valor = CampoNumerico(Aliquota, 2, 4);
    const QChar tipo = Tipo.toUpper() == u'S' ? u'S' : u'T';
    CarregaAliquotas();
    // The search runs one step past the last position. The loaded table holds no index above 15,
    // so with all sixteen taken it stops at 16, which the test below turns into an error.
    int pos = PosicaoDada(Posicao, 15);
    if (pos < 0)
        for (pos = 0; pos <= 16; ++pos)
            if (!AchaICMSIndice(ZerosEsquerda(pos, 2)))
                break;
    if (pos > 15)
        throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novas Aliquotas"));
    EnviaComando("\"" + Indice2Bytes(pos) + char(tipo.unicode()) + valor);
    TZIVoECFAliquota* aliq = fpAliquotas->New();
    aliq->SetIndice(ZerosEsquerda(pos, 2));
    aliq->SetAliquota(Aliquota);
    aliq->SetTipo(tipo);
}

// ---- payment methods

void TZIVoECFSchalter::CarregaFormasPagamento()
{
    TZIVoECFClass::CarregaFormasPagamento();
    // The older dialect has no table to read, so a single cash entry stands in for it, matching
    // EfetuaPagamento, which sends no method code there. Version 3 itself falls on the old side
    // here, unlike in AchaICMSAliquota.
    if (Versao() <= 3) {
        TZIVoECFFormaPagamento* fpg = fpFormasPagamento->New();
        fpg->SetIndice(QStringLiteral("00"));
        fpg->SetDescricao(QStringLiteral("Dinheiro"));
        fpg->SetPermiteVinculado(false);
        return;
    }
    try {
        for (int n = 0; n <= 19; ++n) {
            const QByteArray r = Comando("\xE2" + Indice2Bytes(n), 48);
            const QString descricao = Trim(DecodificarPaginaDeCodigoECF(Bytes(r, 6, 20)));
            // Both tests must pass: the flag in byte 4 and a description that is not blank.
            // Skipped positions count as free for ProgramaFormaPagamento.
            if (Bytes(r, 4, 1) != "S" || descricao.isEmpty())
                continue;
            TZIVoECFFormaPagamento* fpg = fpFormasPagamento->New();
            fpg->SetIndice(ZerosEsquerda(n, 2));
            fpg->SetDescricao(descricao);
            fpg->SetPermiteVinculado(Bytes(r, 5, 1) == "S");
            fpg->SetTotal(Valor(Bytes(r, 27, 20)));
        }
    } catch (...) {
        fpFormasPagamento.reset();
        throw;
    }
}

void TZIVoECFSchalter::LerTotaisFormaPagamento() { CarregaFormasPagamento(); }

// Programs a payment method and, when PermiteVinculado is set, also a non-fiscal receipt kind tied
// to it. The method is already in the printer when the second step starts, so an error or a
// refused confirmation there leaves the method programmed but without its link.
void TZIVoECFSchalter::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao)
{
    // The caller gets the description back in the 20-character form that was sent.
    Descricao = CampoTexto(Descricao, 20);
    CarregaFormasPagamento();
    // As with the rates, the search may end one past the last position; here 20 means that all
    // twenty are taken.
    int pos = PosicaoDada(Posicao, 19);
    if (pos < 0)
        for (pos = 0; pos <= 20; ++pos)
            if (!AchaFPGIndice(ZerosEsquerda(pos, 2)))
                break;
    if (pos > 19)
        throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novas Formas de Pagamento"));
    EnviaComando("$" + Indice2Bytes(pos) + Descricao);
    TZIVoECFFormaPagamento* fpg = fpFormasPagamento->New();
    fpg->SetIndice(ZerosEsquerda(pos, 2));
    fpg->SetDescricao(DecodificarPaginaDeCodigoECF(Descricao));
    if (PermiteVinculado) {
        // ProgramaComprovanteNaoFiscal rewrites its description argument, so it gets a copy. The
        // type names the method just programmed, "V05" for position 5, and the empty position lets
        // it pick a free one.
        QByteArray descricao = Descricao;
        ProgramaComprovanteNaoFiscal(descricao, QStringLiteral("V") + ZerosEsquerda(pos, 2), QString());
        if (TZIVoECFFormaPagamento* programada = AchaFPGIndice(ZerosEsquerda(pos, 2)))
            programada->SetPermiteVinculado(true);
    }
}

// ---- non-fiscal receipt kinds

void TZIVoECFSchalter::CarregaComprovantesNaoFiscais()
{
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    try {
        for (int n = 0; n <= 19; ++n) {
            const QByteArray r = Comando("\xE3" + Indice2Bytes(n), 124);
            const QString descricao = Trim(DecodificarPaginaDeCodigoECF(Bytes(r, 5, 20)));
            if (Bytes(r, 4, 1) != "S" || descricao.isEmpty())
                continue;
            auto* cnf = new TZIVoECFComprovanteNaoFiscal;
            cnf->SetIndice(ZerosEsquerda(n, 2));
            cnf->SetDescricao(descricao);
            // The link flag and the two-digit payment index stand side by side, in the same order
            // in which ProgramaComprovanteNaoFiscal sends them. AbreCupomVinculado later finds the
            // receipt kind by this payment index.
            cnf->SetPermiteVinculado(Bytes(r, 30, 1) == "S");
            cnf->SetFormaPagamento(QString::fromLatin1(Bytes(r, 31, 2)));
            cnf->SetContador(Bytes(r, 34, 6).toInt());
            cnf->SetTotal(Valor(Bytes(r, 48, 18)));
            fpComprovantesNaoFiscais->Add(cnf);
        }
    } catch (...) {
        fpComprovantesNaoFiscais.reset();
        throw;
    }
}

void TZIVoECFSchalter::LerTotaisComprovanteNaoFiscal() { CarregaComprovantesNaoFiscais(); }

// Tipo takes several forms: empty means "DAC", a plain number is the index of the payment method
// to link, "V" followed by up to two digits says the same, and other text is read as a set of flag
// letters. All checks and the user's confirmation come before the command, so a refusal changes
// nothing in the printer.
void TZIVoECFSchalter::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo,
                                                    const QString& Posicao)
{
    QString tipo = Tipo.toUpper();
    Descricao = CampoTexto(Descricao, 20);
    // -1 stands for no link, since 0 is a valid payment index.
    int vinculo = -1;
    bool numero = false;
    const int n = Trim(tipo).toInt(&numero);
    if (tipo.isEmpty())
        tipo = QStringLiteral("DAC");
    else if (numero)
        vinculo = n;
    else if (tipo.contains(u'V')) {
        bool ok = false;
        // "V01" gives 1. A "V" without a number after it cannot name a payment method and is
        // refused.
        vinculo = tipo.mid(tipo.indexOf(u'V') + 1, 2).toInt(&ok);
        if (!ok)
            throw EZIVoECFErro(QStringLiteral("A impressora ") + ModeloStr() +
                               QStringLiteral(" necessita como \r\nparâmetro o Indice de uma Forma de Pagamento para "
                                              "permitir \r\no Vinculado.\r\n\r\nExperimente passar para o parametro "
                                              "Tipo \r\no valor \"V01\" onde 01 é o indice da Forma de Pagamento a "
                                              "\r\nser usada para o Vinculo."));
    }
    TZIVoECFFormaPagamento* fpg = nullptr;
    if (vinculo >= 0) {
        tipo = QStringLiteral("V");
        // The value 99 is sent as it is, without a look-up, and leaves fpg null. Code below that
        // uses fpg must therefore exclude 99.
        if (vinculo != 99) {
            fpg = AchaFPGIndice(ZerosEsquerda(vinculo, 2));
            if (!fpg)
                throw EZIVoECFErro(QStringLiteral("Forma de Pagamento: ") + ZerosEsquerda(vinculo, 2) +
                                   QStringLiteral(" não encontrada."));
        }
    }
    // One S or N for each letter, in the fixed order D, A, C, P, V: "DAC" gives "SSSNN" and "V"
    // gives "NNNNS".
    QByteArray flags;
    for (QChar letra : {u'D', u'A', u'C', u'P', u'V'})
        flags += tipo.contains(letra) ? 'S' : 'N';

    CarregaComprovantesNaoFiscais();
    int pos = PosicaoDada(Posicao, 19);
    if (pos < 0)
        for (pos = 0; pos <= 20; ++pos)
            if (!AchaCNFIndice(ZerosEsquerda(pos, 2)))
                break;
    if (pos > 19)
        throw EZIVoECFErro(QStringLiteral("Não há espaço para programar novos Comprovantes não Fiscais"));

    // The question is asked for linked indexes above 0 other than 99. For these the look-up above
    // has succeeded, so fpg is not null here.
    if (vinculo > 0 && vinculo != 99) {
        const QString texto =
            QStringLiteral("Atenção. Você irá criar um vinculo entre:\r\nForma de Pagamento: ") + fpg->Descricao() +
            QStringLiteral(" e o \r\nComprovante não Fiscal: ") + DecodificarPaginaDeCodigoECF(Descricao) +
            QStringLiteral("\r\n\r\nDessa maneira, toda vez que a Forma de Pagamento for utilizada, será OBRIGATÓRIA "
                           "a emissao de um Comprovante Não Fiscal Vinculado. (Consulte o manual da ") +
            ModeloStr() + QStringLiteral(")\r\n\r\nContinua com a operação ?");
        if (Dialogs::Mensagem(texto, Dialogs::TituloPergunta, Dialogs::icPergunta, Dialogs::btYesNoCancel) !=
            Dialogs::mrYes)
            throw EZIVoECFErro(QStringLiteral("Programaçao de Comprovante não Fiscal cancelada"));
    }
    // The link field is two characters wide in both cases: "05" for method 5, "-1" for none.
    const QByteArray fpgVinculo = vinculo >= 0 ? Indice2Bytes(vinculo) : QByteArray("-1");
    EnviaComando("#" + Indice2Bytes(pos) + Descricao + Brancos(20) + flags + fpgVinculo);
    auto* cnf = new TZIVoECFComprovanteNaoFiscal;
    cnf->SetIndice(ZerosEsquerda(pos, 2));
    cnf->SetDescricao(DecodificarPaginaDeCodigoECF(Descricao));
    cnf->SetPermiteVinculado(flags.at(4) == 'S');
    cnf->SetFormaPagamento(QString::fromLatin1(fpgVinculo));
    fpComprovantesNaoFiscais->Add(cnf);
}

// ---- the fiscal coupon

QByteArray TZIVoECFSchalter::LinhaN(const QString& Texto)
{
    // The text is converted to the printer's code page before it is padded, so the width counts
    // the bytes that are really sent.
    return "n" + CampoTexto(CodificarPaginaDeCodigoECF(Texto), Colunas());
}

// Sends the consumer's CPF or CNPJ after the coupon is opened. A failed command is not final at
// once: the printer is polled until it answers with a coupon number and a known state, and only
// when the normal time-out runs out is the first error thrown.
void TZIVoECFSchalter::IdentificaConsumidor()
{
    TZIVoECFConsumidor* consumidor = Consumidor();
    const QString documento = Trim(consumidor->Documento());
    if (documento.isEmpty())
        return;
    const QByteArray cmd = ComandoConsumidor(documento.toLatin1());
    const int timeOut = TimeOut();
    try {
        SetTimeOut(1);
        // The guard runs while the exception leaves the try block, so the polling in the handler
        // below already uses the normal time-out again, not the single second.
        auto restaura = qScopeGuard([&] { SetTimeOut(timeOut); });
        EnviaComando(cmd);
    } catch (const Exception&) {
        // The printer may still be busy with the identification: wait until it answers
        // again, for no longer than the time-out, and else report the identification's error.
        const QDateTime limite = Agora().addSecs(timeOut);
        for (;;) {
            try {
                if (!NumCupom().isEmpty() && Estado() != estDesconhecido)
                    break;
            } catch (const Exception&) {
            }
            // The inner handler has ended by now, so the bare throw passes on the error of the
            // identification command and not that of the last poll.
            if (Agora() >= limite)
                throw;
            Dorme(200);
        }
    }
    // Only the document was sent. A consumer with a name or an address is not marked as sent,
    // because those have not reached the printer.
    if (Trim(consumidor->Nome()).isEmpty() && Trim(consumidor->Endereco()).isEmpty())
        consumidor->SetEnviado(true);
}

void TZIVoECFSchalter::AbreCupom()
{
    ReiniciaAvisoPoucoPapel();
    // The opening comes first: if it throws, the payment state and the stored reading stay as they
    // were.
    ComandoImpressao(CmdAbre, 10);
    fsTotalPago = 0;
    fsEmPagamento = false;
    fsDadosLeituraX.clear();
    const double versao = Versao();
    // Versions above 3 take the consumer's identification, those above 2.04 up to 3 get the column
    // headings printed as text, and 2.04 or older gets neither.
    if (versao > 3)
        IdentificaConsumidor();
    else if (versao > 2.04) {
        EnviaComando(LinhaN(QStringLiteral("Item  Codigo      Descricao")));
        EnviaComando(LinhaN(QStringLiteral("                    Qtd            Preco")));
    }
}

// Sells an item in the layout of the firmware's dialect and then sends its discount as a separate
// command. The limits are checked before anything is sent; an error in the discount leaves the
// item already sold.
void TZIVoECFSchalter::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF,
                                 double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                                 const QString& Unidade, const QString& TipoDescontoAcrescimo,
                                 const QString& DescontoAcrescimo, int)
{
    if (Qtd > 99999)
        throw EZIVoECFCMDInvalido(QStringLiteral("Quantidade deve ser inferior a 99999."));
    if (DescontoAcrescimo == QLatin1String("A") && ValorDescontoAcrescimo > 0)
        throw EZIVoECFCMDInvalido(QStringLiteral("ECF ") + ModeloStr() +
                                  QStringLiteral(" não permite Acréscimo por Item"));
    const QByteArray codigo = CodificarPaginaDeCodigoECF(Codigo);
    const QByteArray descricao = CodificarPaginaDeCodigoECF(Descricao);
    if (Versao() > 3) {
        QString qtd = Curto(Qtd);
        // The quantity field holds seven characters, point included, so decimals are given up
        // first. For 1234.56789 there are 4 whole digits, which leaves 7 - 4 - 1 = 2 decimals:
        // 1234.57.
        if (qtd.size() > 7) {
            const int inteiros = int(Curto(std::trunc(Qtd)).size());
            qtd = Curto(ArredondaDecimais(Qtd, std::max(0, 7 - inteiros - 1), raMeioAcima));
        }
        qtd.replace(u'.', u',');
        // The number of decimals travels just before the price so that the printer can place the
        // point: 1.255 goes as "3" and "000001255", 2.5 as "2" and "000000250".
        const int decimais = Decimais(Curto(ValorUnitario)) > 2 ? 3 : 2;
        EnviaComando("\xD0" + Brancos(4) + CampoTexto(codigo, 13) + " " + CampoTexto(descricao, 62) +
                     AlinhaDireita(qtd, 7, u'0').toLatin1() + "x" + CampoTexto(CodificarPaginaDeCodigoECF(Unidade), 2) +
                     Brancos(9) + QByteArray::number(decimais) + CampoNumerico(ValorUnitario, decimais, 9) +
                     AliquotaECF.toLatin1());
    } else {
        EnviaComando("\xD6" + CampoTexto(codigo, 10) + CampoTexto(descricao, 48) +
                     AlinhaDireita(FormatFloat(QStringLiteral("##,##0.00"), Qtd), 9).toLatin1() +
                     AlinhaDireita(FormatFloat(QStringLiteral("###,##0.00"), ValorUnitario), 10).toLatin1() +
                     CampoNumerico(Qtd * ValorUnitario, 2, 10) + AliquotaECF.toLatin1());
    }
    // A sale ends any payment phase, so the amount paid starts again from zero.
    fsTotalPago = 0;
    fsEmPagamento = false;
    fsDadosLeituraX.clear();
    // For 10% on 2 units at 5.00 the product 10 * 5 * 2 gives 100, that is 1.00 in cents, hence 0
    // decimals there. A plain amount of 1.00 needs the 2 decimals to become 100.
    if (ValorDescontoAcrescimo > 0) {
        // A percentage times the price and the quantity is already the amount in cents.
        const QByteArray centavos = TipoDescontoAcrescimo == QLatin1String("%")
                                        ? CampoNumerico(ValorDescontoAcrescimo * ValorUnitario * Qtd, 0, 9)
                                        : CampoNumerico(ValorDescontoAcrescimo, 2, 9);
        // The explicit length keeps the final zero byte, which would otherwise end the literal
        // early.
        EnviaComando(QByteArray("\xD3\x03\x20\x00", 4) + Brancos(65) + centavos);
    }
}

void TZIVoECFSchalter::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray&)
{
    ComandoImpressao("\xD1\x20");
    // The byte after \xD9 tells a discount (0) from a surcharge (1). With an adjustment of zero
    // neither command is sent.
    if (DescontoAcrescimo < 0)
        EnviaComando(QByteArray("\xD9\x00\x00", 3) + CampoTexto("Desconto:", 25) +
                     CampoNumerico(DescontoAcrescimo, 2, 10));
    else if (DescontoAcrescimo > 0)
        EnviaComando(QByteArray("\xD9\x01\x00", 3) + CampoTexto("Acrescimo:", 25) +
                     CampoNumerico(DescontoAcrescimo, 2, 10));
    fsTotalPago = 0;
    fsEmPagamento = true;
    fsDadosLeituraX.clear();
}

void TZIVoECFSchalter::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                       bool, int)
{
    const bool nova = Versao() > 3;
    const QByteArray obs = Observacao.left(nova ? 48 : 10);
    // The third byte announces whether a note follows, so it must agree with the "n" line sent at
    // the end. The older layout has 12 blanks where this one has 10 blanks and the method code.
    if (nova)
        EnviaComando(QByteArray("\xD5\x00", 2) + (obs.isEmpty() ? '\x00' : '\x01') + '\x00' + Brancos(10) +
                         CodFormaPagto.toLatin1() + CampoNumerico(Valor, 2, 10),
                     5);
    else
        EnviaComando(QByteArray("\xD5\x00\x00\x00", 4) + Brancos(12) + CampoNumerico(Valor, 2, 10), 5);
    // Added only after the printer has accepted the payment. Rounding to cents stops binary
    // remainders from piling up: 0.1 + 0.2 is kept as 0.3. CancelaCupom compares this sum with the
    // subtotal.
    fsTotalPago = ArredondaDecimais(fsTotalPago + Valor, 2, raMeioAcima);
    fsEmPagamento = true;
    fsDadosLeituraX.clear();
    if (!obs.isEmpty() && nova)
        EnviaComando("n" + CampoTexto(obs, Colunas()));
}

void TZIVoECFSchalter::FechaCupom(const QByteArray& Observacao, int)
{
    // Latin-1 maps each byte to one character and back, so text already in the printer's code page
    // passes through the line wrapping unchanged.
    const QString linhas = AjustaLinhas(QString::fromLatin1(Observacao), Colunas(), 8);
    if (!Trim(linhas).isEmpty())
        ImprimirLinhaALinha(linhas.toLatin1(), "n");
    ComandoImpressao("\x06\x20\x20" + Operador8(), 10);
    fsTotalPago = 0;
    fsEmPagamento = false;
    fsDadosLeituraX.clear();
    PulaLinhas(0);
}

// An open sale is cancelled directly. A coupon in payment must first be paid in full and closed,
// and is then cancelled like one already closed. The coupon number passed by the caller is not
// used.
void TZIVoECFSchalter::CancelaCupom(int)
{
    const TZIVoECFEstado estado = Estado();
    if (estado == estVenda)
        EnviaComando("\x07\x20\x20" + Operador8() + Brancos(4), 15);
    else {
        if (estado == estPagamento) {
            const double subtotal = Subtotal();
            // Pays only what is missing: with a subtotal of 50.00 and 20.00 paid, 30.00 is sent.
            // The method is DINHEIRO if found, else the first of the table, else "00".
            if (subtotal > 0 && subtotal > fsTotalPago) {
                TZIVoECFFormaPagamento* fpg = AchaFPGDescricao(QStringLiteral("DINHEIRO"), false, true, false);
                if (!fpg && FormasPagamento() && FormasPagamento()->Count() > 0)
                    fpg = FormasPagamento()->Objects(0);
                // An error in this payment is swallowed so that the closing and the cancellation
                // below are still tried.
                try {
                    EfetuaPagamento(fpg ? fpg->Indice() : QStringLiteral("00"),
                                    ArredondaDecimais(subtotal - fsTotalPago, 2, raMeioAcima), "CUPOM SERA CANCELADO",
                                    false, 0);
                } catch (const Exception&) {
                }
            }
            EnviaComando("\x06\x20\x20" + Operador8(), 15);
        }
        EnviaComando("\xC7\x20\x20" + Operador8(), 15);
    }
    fsEmPagamento = false;
    fsTotalPago = 0;
    fsDadosLeituraX.clear();
    PulaLinhas(0);
    FechaRelatorio();
}

void TZIVoECFSchalter::CancelaItemVendido(int NumItem)
{
    // The item number is sent as four digits: 12 becomes "0012".
    EnviaComando("\xD4" + CampoNumerico(QString::number(NumItem), 4) + Brancos(30));
    fsDadosLeituraX.clear();
}

// ---- non-fiscal receipt, linked receipt and reports

void TZIVoECFSchalter::AbreNaoFiscal(const QString& CPF_CNPJ, const QString&, const QString&)
{
    ReiniciaAvisoPoucoPapel();
    ComandoImpressao(CmdAbre, 10);
    // The paper is opened as for a coupon; this second command turns it into a non-fiscal receipt
    // and must follow the opening.
    ComandoImpressao("\xDD\x20", 5);
    fsDadosLeituraX.clear();
    const QByteArray doc = Trim(CPF_CNPJ).toLatin1();
    if (doc.isEmpty())
        return;
    fsTotalPago = 0;
    fsEmPagamento = false;
    EnviaComando(ComandoConsumidor(doc), 5);
}

void TZIVoECFSchalter::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs)
{
    ComandoImpressao("\xD6" + CampoTexto(Obs, 78) + CampoNumerico(Valor, 2, 9) + CodCNF.toLatin1(), 5);
    fsDadosLeituraX.clear();
}

void TZIVoECFSchalter::SubtotalizaNaoFiscal(double, const QByteArray&) {}

// Checks the payment method, the receipt kind and its permission for links before opening the
// paper, so none of these errors leaves a document open.
void TZIVoECFSchalter::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                          const QString& CodComprovanteNaoFiscal, double Valor)
{
    TZIVoECFFormaPagamento* fpg = AchaFPGIndice(CodFormaPagto);
    if (!fpg)
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento: ") + CodFormaPagto +
                           QStringLiteral(" não foi cadastrada."));
    TZIVoECFComprovanteNaoFiscal* cnf = nullptr;
    if (!Trim(CodComprovanteNaoFiscal).isEmpty()) {
        cnf = AchaCNFIndice(CodComprovanteNaoFiscal);
        if (!cnf)
            throw EZIVoECFErro(QStringLiteral("Comprovante NÃO Fiscal: ") + CodComprovanteNaoFiscal +
                               QStringLiteral(" não cadastrado."));
    } else {
        // Without a given code, the receipt kind is the one tied to this payment method's index
        // when the table was loaded or programmed.
        cnf = AchaCNFFormaPagamento(fpg->Indice());
        if (!cnf)
            throw EZIVoECFErro(
                QStringLiteral("Não existe nenhum Comprovante NÃO Fiscal  associado a Forma de Pagamento: ") +
                fpg->Indice());
    }
    if (!cnf->PermiteVinculado())
        throw EZIVoECFErro(QStringLiteral("O Comprovante não Fiscal: ") + cnf->Descricao() +
                           QStringLiteral(" não permite Cupom NÃO Fiscal Vinculado"));
    ComandoImpressao(CmdAbre, 10);
    EnviaComando("\xDE" + ZerosEsquerda(Trim(COO), 6).toLatin1() + cnf->Indice().toLatin1() +
                     CampoNumerico(Valor, 2, 9),
                 10);
    fsDadosLeituraX.clear();
}

void TZIVoECFSchalter::LinhaCupomVinculado(const QByteArray& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TZIVoECFSchalter::AbreRelatorioGerencial(int)
{
    ComandoImpressao("\x10" + Operador8(), 35);
    fsDadosLeituraX.clear();
}

void TZIVoECFSchalter::LinhaRelatorioGerencial(const QByteArray& Linha, int) { ImprimirLinhaALinha(Linha, "n"); }

// Closes a document only if the status shows one of three letters; otherwise it sends nothing but
// the status query. CancelaCupom can therefore call it at its end in every case.
void TZIVoECFSchalter::FechaRelatorio()
{
    SetAguardaImpressao(true);
    const QByteArray st = Comando(CmdStatus, 8);
    // A reply shorter than six bytes counts as a space, which matches none of the letters, so
    // nothing is closed.
    const char letra = st.size() >= 6 ? st.at(5) : ' ';
    if (letra == 'Z' || letra == 'z' || letra == '|') {
        ComandoImpressao("\x06\x20\x20" + Operador8(), 10);
        fsDadosLeituraX.clear();
        PulaLinhas(0);
    }
}

// ---- readings

void TZIVoECFSchalter::LeituraX()
{
    ComandoImpressao("\x14" + Operador8(), 35);
    PulaLinhas(0);
}

void TZIVoECFSchalter::LeituraXSerial(QStringList& Linhas)
{
    Linhas = SeparaLinhas(DecodificarPaginaDeCodigoECF(LerDadosLeituraX()));
}

void TZIVoECFSchalter::ReducaoZ(const QDateTime&)
{
    ComandoImpressao("\x13" + Operador8(), 45);
    fsDadosLeituraX.clear();
    PulaLinhas(0);
    // Done after the reduction has been printed, so an error here comes with the Z already issued.
    CancelarVinculadosPendentes();
}

namespace {
QByteArray FaixaReducoes(int Inicial, int Final)
{
    // The twelve zeros fill the two date fields. Reductions 5 to 12 give "000000000000" "0005"
    // "0012", 20 bytes like FaixaDatas, and the byte sent before the range tells which kind it is.
    return QByteArray(12, '0') + CampoNumerico(QString::number(Inicial), 4) + CampoNumerico(QString::number(Final), 4);
}

QByteArray FaixaDatas(const QDateTime& Inicial, const QDateTime& Final)
{
    return Data6(Inicial) + Data6(Final) + QByteArray(8, '0');
}

int Dias(const QDateTime& Inicial, const QDateTime& Final) { return int(Inicial.date().daysTo(Final.date())); }

QStringList LinhasTexto(QByteArray Texto)
{
    // The text ends with the EOT that closes the reply, which must not reach the last line.
    while (Texto.endsWith('\x04'))
        Texto.chop(1);
    return SeparaLinhas(QString::fromLatin1(Texto.replace("\n", "\r\n")));
}
}  // namespace

void TZIVoECFSchalter::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool)
{
    // The time-out grows by one second for each further reduction: 1 to 100 allows 99 + 40 = 139
    // seconds.
    ComandoImpressao("\x15\x02" + FaixaReducoes(ReducaoInicial, ReducaoFinal), ReducaoFinal - ReducaoInicial + 40);
}

void TZIVoECFSchalter::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool)
{
    // Here each further day adds a second: 1 to 31 January allows 30 + 40 = 70 seconds.
    ComandoImpressao("\x15\x01" + FaixaDatas(DataInicial, DataFinal), Dias(DataInicial, DataFinal) + 40);
}

void TZIVoECFSchalter::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas, bool)
{
    // A reading of memory has no known length, so -1 asks for a text ended by EOT.
    Linhas = LinhasTexto(Comando("\x15\x04" + FaixaReducoes(ReducaoInicial, ReducaoFinal), -1,
                                 ReducaoFinal - ReducaoInicial + 60));
}

void TZIVoECFSchalter::LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                                  QStringList& Linhas, bool)
{
    Linhas = LinhasTexto(
        Comando("\x15\x03" + FaixaDatas(DataInicial, DataFinal), -1, Dias(DataInicial, DataFinal) + 60));
}

// ---- other operations

void TZIVoECFSchalter::AbreGaveta()
{
    ComandoImpressao("\xFA\x20\x20");
    Dorme(100);
}

void TZIVoECFSchalter::PulaLinhas(int NumLinhas)
{
    // Zero stands for the configured spacing between coupons, which is what the closing methods
    // pass.
    const int n = NumLinhas == 0 ? LinhasEntreCupons() : NumLinhas;
    // The literal is split on purpose: written together, the 1 would be read as another
    // hexadecimal digit of the escape.
    EnviaComando("\xEC" "1" + CampoNumerico(QString::number(n), 2));
}

void TZIVoECFSchalter::MudaHorarioVerao() { MudaHorarioVerao(true); }

// Sets the printer's clock to the computer's current time whichever value is passed.
void TZIVoECFSchalter::MudaHorarioVerao(bool)
{
    // Time and date come from one reading of the clock, so midnight cannot fall between them. The
    // time goes with seconds first: 14:05:09 becomes "090514".
    const QDateTime agora = Agora();
    EnviaComando("\x16" + FormatDateTime(QStringLiteral("ssnnhh"), agora).toLatin1() + " " + Data6(agora));
}

void TZIVoECFSchalter::CorrigeEstadoErro(bool Reducao)
{
    // An error here is ignored so that the base class's recovery still runs.
    try {
        CancelarVinculadosPendentes();
    } catch (const Exception&) {
    }
    TZIVoECFClass::CorrigeEstadoErro(Reducao);
}

// Goes through the printer's 30 link positions and clears each pending one by issuing its linked
// receipt with a one-line notice and then cancelling it. Firmware up to version 3 is left alone.
void TZIVoECFSchalter::CancelarVinculadosPendentes()
{
    if (Versao() <= 3)
        return;
    const QStringList relatorio{QStringLiteral("** CANCELANDO VINCULO PENDENTE **")};
    for (int n = 0; n <= 29; ++n) {
        const QByteArray r = Comando("\xE7" + Indice2Bytes(n), 67);
        if (Bytes(r, 4, 1) != "S")
            continue;
        // The amount is taken from the first field, and from the second one when the first is
        // zero.
        double valor = Valor(Bytes(r, 8, 20));
        if (valor == 0)
            valor = Valor(Bytes(r, 29, 20));
        // The block supplies the coupon number and the payment index. The receipt code stays
        // empty, which AbreCupomVinculado takes as a request to find the kind tied to that payment
        // method.
        CupomVinculado(QString::fromLatin1(Bytes(r, 50, 6)), QString::fromLatin1(Bytes(r, 5, 2)), QString(), valor,
                       relatorio, 1);
        CancelaCupom(0);
    }
    fsDadosLeituraX.clear();
}
