// The fiscal printer component: the fiscal coupon from its opening to its closing (the
// consumer, items and their corrections, subtotal, payments, closing with its footer,
// cancellation) and the plain forwarders, each in the operation frame.

#include "ZIVoECF.h"
#include "ZIVoECFDocumentoInterno.h"
#include "ZIVoECFModelos.h"

#include <cmath>

using namespace ZIVoECFDocumento;

// An item sale as the checks leave it.
struct TZIVoECF::TItemVenda {
    // VendeItem and VendeItemEx fill the first ten fields by position, so their order must match
    // those initialisers; swapping two fields of the same type would still compile. The last two
    // fields start empty and are set by VendeItemNoFrame just before the driver call.
    QString Codigo;
    QString Descricao;
    QString AliquotaICMS;  // the caller's rate, trimmed and upper-cased
    double Qtd = 0;
    double ValorUnitario = 0;
    double ValorDescontoAcrescimo = 0;
    QString Unidade;
    QString TipoDescontoAcrescimo;
    QString DescontoAcrescimo;
    int CodDepartamento = -1;
    QString AliquotaECF;      // the printer's code of the rate
    QByteArray DescricaoECF;  // the description in the printer's code page
};

namespace {
const QString CRLF = QStringLiteral("\r\n");

// The letter and kind checks of a discount or surcharge on an item.
void ChecaDescontoAcrescimo(const QString& DescontoAcrescimo, const QString& TipoDescontoAcrescimo)
{
    // An empty text yields a null character, which fails the comparison below and ends in the
    // exception instead of an index out of range. The comparison is case-sensitive, so callers
    // must pass the letter in upper case.
    const QChar letra = DescontoAcrescimo.isEmpty() ? QChar() : DescontoAcrescimo[0];
    if (letra != u'A' && letra != u'D')
        throw EZIVoECFCMDInvalido(QStringLiteral("DescontoAcrescimo deve ser \"A\"-Acrescimo, ou \"D\"-Desconto"));
    const QChar tipo = TipoDescontoAcrescimo.isEmpty() ? QChar() : TipoDescontoAcrescimo[0];
    if (tipo != u'%' && tipo != u'$')
        throw EZIVoECFCMDInvalido(QStringLiteral("TipoDescontoAcrescimo deve ser \"%\"-Porcentagem, ou \"$\"-Valor"));
}

// A total truncated to 2 decimals as a truncating printer charges it: times 100, rounded
// to 9 decimals, cut to a whole number.
double TruncaTotal(double Valor) { return TruncaDecimais(ArredondaDecimais(Valor * 100, 9, raMeioPar), 0) / 100; }

// The title of a coupon in the mirror.
QString TituloCupom(TZIVoECFModelo Modelo)
{
    return Modelo == ecfNaoFiscal ? QStringLiteral("CUPOM NAO FISCAL") : QStringLiteral("CUPOM FISCAL");
}

// Texto cut into pieces of Colunas characters, each followed by CR LF.
QString Fatias(const QString& Texto, int Colunas)
{
    QString r;
    // The step is at least 1, because a width of 0 would keep the loop below from advancing. With
    // 48 columns, 100 characters give pieces of 48, 48 and 4; an empty text gives an empty result
    // without a line end.
    const int n = qMax(Colunas, 1);
    for (qsizetype i = 0; i < Texto.size(); i += n)
        r += Texto.mid(i, n) + CRLF;
    return r;
}
}  // namespace

// ---------------------------------------------------------------------------
// Opening

void TZIVoECF::AbreCupom(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco, bool ModoPreVenda)
{
    const QByteArray rotulo = TextoSistema(QStringLiteral("AbreCupom( ") + CPF_CNPJ + QStringLiteral(", ") + Nome +
                                           QStringLiteral(", ") + Endereco + QStringLiteral(" )"));
    // The steps capture parameters and locals by reference, so they may run only while this call
    // lasts. Checks and preparation sit in Antes, ahead of the driver, so that an exception there
    // leaves the printer without the command.
    ExecutaOperacao({.Rotulo = rotulo,
                     .Verifica = false,
                     .Antes =
                         [&] {
                             VerificaAberturaDocumento(true);
                             if (OnAntesAbreCupom)
                                 OnAntesAbreCupom(CPF_CNPJ, Nome, Endereco);
                             // Name and address are handed over only together with a document
                             // number. With a blank CPF_CNPJ both reach the events and the log
                             // label but not the consumer data of the driver.
                             if (!Trim(CPF_CNPJ).isEmpty())
                                 IdentificaConsumidor(CPF_CNPJ, Nome, Endereco);
                             if (fsIdentificarOperador) {
                                 // Identifying the operator is optional: a failure here is dropped
                                 // and the coupon opens all the same.
                                 try {
                                     IdentificaOperador(Operador());
                                 } catch (const Exception&) {
                                 }
                                 SetComandoLOG(rotulo);  // the opening is logged under its own label
                             }
                             // Must be set before the driver opens the coupon. SubtotalizaCupom
                             // switches the mode off again.
                             fsECF->SetModoPreVenda(ModoPreVenda);
                         },
                     .Driver = [&] { fsECF->AbreCupom(); },
                     .OnErro = OnErrorAbreCupom,
                     .Espelho =
                         [&] {
                             // The operation name is set before any text is added to the mirror;
                             // the other mirror steps keep the same order.
                             fsMemoOperacao = QStringLiteral("abrecupom");
                             MemoInicioDocumento(CPF_CNPJ, TituloCupom(fsModelo));
                             MemoAdicionaTexto(fsMemoCabItens);
                         },
                     .RFD = [&] { RFDAbreCupom(); },
                     .Depois =
                         [&] {
                             if (OnDepoisAbreCupom)
                                 OnDepoisAbreCupom(CPF_CNPJ, Nome, Endereco);
                         }});
}

void TZIVoECF::AbreBilhetePassagem(const QString& Origem, const QString& Destino, const QString& Linha,
                                   const QString& Agencia, const QDateTime& DataHora, const QString& Poltrona,
                                   const QString& Plataforma, TZIVoECFTipoBilhete Tipo, const QString& UFDestino,
                                   const QString& PassageiroRG, const QString& PassageiroNome,
                                   const QString& PassageiroEnd)
{
    const QStringList argumentos{Origem,
                                 Destino,
                                 Linha,
                                 Agencia,
                                 FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), DataHora),
                                 Poltrona,
                                 Plataforma,
                                 QString::number(int(Tipo)),
                                 UFDestino,
                                 PassageiroRG,
                                 PassageiroNome,
                                 PassageiroEnd};
    // Follows the same course as AbreCupom and shares its error and after events, but has a before
    // event of its own. The passenger data goes straight to the driver as arguments instead of
    // through Consumidor.
    ExecutaOperacao(
        {.Rotulo = TextoSistema(QStringLiteral("AbreBilhetePassagem( ") + argumentos.join(QStringLiteral(", ")) +
                                QStringLiteral(" )")),
         .Verifica = false,
         .Antes =
             [&] {
                 // False leaves out the RFD parameter check that AbreCupom asks for; the serial
                 // number cache and the grand total are treated alike in both.
                 VerificaAberturaDocumento(false);
                 if (OnAntesAbreBilhetePassagem)
                     OnAntesAbreBilhetePassagem(Origem, Destino, Linha, Agencia, DataHora, Poltrona, Plataforma, Tipo,
                                                UFDestino, PassageiroRG, PassageiroNome, PassageiroEnd);
             },
         .Driver =
             [&] {
                 fsECF->AbreBilhetePassagem(Origem, Destino, Linha, Agencia, DataHora, Poltrona, Plataforma, Tipo,
                                            UFDestino, PassageiroRG, PassageiroNome, PassageiroEnd);
             },
         .OnErro = OnErrorAbreCupom,
         .Espelho =
             [&] {
                 fsMemoOperacao = QStringLiteral("abrebilhetepassagem");
                 // The mirror heading gets an empty consumer document, since the ticket carries
                 // the passenger's RG and not a CPF or CNPJ.
                 MemoInicioDocumento(QString(), TituloCupom(fsModelo));
                 MemoAdicionaTexto(fsMemoCabItens);
             },
         .RFD = [&] { RFDAbreCupom(); },
         .Depois =
             [&] {
                 // The passenger's RG, name and address take the places that the consumer's
                 // document, name and address have in this event after AbreCupom.
                 if (OnDepoisAbreCupom)
                     OnDepoisAbreCupom(PassageiroRG, PassageiroNome, PassageiroEnd);
             }});
}

// Common start of the two kinds of opening. It runs ahead of their before events, so an exception
// from these checks stops the opening before the application is told of it.
void TZIVoECF::VerificaAberturaDocumento(bool ParametrosRFD)
{
    if (ParametrosRFD && RFDLigado())
        RFDVerificaParametros();
    // Drops the remembered serial number, so that one kept from an earlier document is not reused
    // from here on, the grand total check included.
    fsNumSerieCache.clear();
    DoVerificaValorGT();
}

void TZIVoECF::IdentificaConsumidor(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)
{
    // The encoded bytes travel inside a QString, one character per byte, so that Latin-1
    // conversion returns them intact. FechaCupom relies on this when it turns name and address
    // back into readable text; the document number is stored as given.
    fsECF->Consumidor()->AtribuiConsumidor(CPF_CNPJ, QString::fromLatin1(CodificarPaginaDeCodigoECF(Nome)),
                                           QString::fromLatin1(CodificarPaginaDeCodigoECF(Endereco)));
}

// ---------------------------------------------------------------------------
// Plain forwarders

void TZIVoECF::TestaPodeAbrirCupom()
{
    ExecutaOperacao({.Rotulo = "TestaPodeAbrirCupom", .Verifica = false, .Driver = [this] { fsECF->TestaPodeAbrirCupom(); }});
}

void TZIVoECF::LegendaInmetroProximoItem()
{
    ExecutaOperacao({.Rotulo = "LegendaInmetroProximoItem",
                     .Verifica = false,
                     .Driver = [this] { fsECF->LegendaInmetroProximoItem(); }});
}

// Unlike the plain forwarders around it, this one changes an open coupon, so the AAC file check
// runs first, as it does for the item operations.
void TZIVoECF::CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto)
{
    ExecutaOperacao({.Rotulo = "CancelaDescontoAcrescimoItem",
                     .Verifica = false,
                     .Antes = [this] { AACVerificaReCarregarArquivo(); },
                     .Driver = [&] { fsECF->CancelaDescontoAcrescimoItem(NumItem, TipoAcrescimoDesconto); }});
}

void TZIVoECF::CancelaImpressaoCheque()
{
    ExecutaOperacao({.Rotulo = "CancelaImpressaoCheque", .Verifica = false, .Driver = [this] { fsECF->CancelaImpressaoCheque(); }});
}

void TZIVoECF::CorrigeEstadoErro(bool ReducaoZ)
{
    ExecutaOperacao({.Rotulo = "CorrigeEstadoErro", .Verifica = false, .Driver = [&] { fsECF->CorrigeEstadoErro(ReducaoZ); }});
}

// ---------------------------------------------------------------------------
// Items

void TZIVoECF::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaICMS, double Qtd,
                         double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                         const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int CodDepartamento)
{
    TItemVenda item{Codigo, Descricao, AliquotaICMS, Qtd, ValorUnitario, ValorDescontoAcrescimo,
                    Unidade, TipoDescontoAcrescimo, DescontoAcrescimo, CodDepartamento};
    // The lambda reads the item it is handed and not the parameters of this method, because
    // VendeItemNoFrame has by then rounded the numbers, filled in defaults and found the printer's
    // code of the rate.
    VendeItemNoFrame(item, [this](const TItemVenda& I) {
        fsECF->VendeItem(I.Codigo, QString::fromLatin1(I.DescricaoECF), I.AliquotaECF, I.Qtd, I.ValorUnitario,
                         I.ValorDescontoAcrescimo, I.Unidade, I.TipoDescontoAcrescimo, I.DescontoAcrescimo,
                         I.CodDepartamento);
    });
}

void TZIVoECF::VendeItemEx(
    const QString& Codigo, const QString& Descricao, const QString& AliquotaICMS, double Qtd, double ValorUnitario,
    double ValorDescontoAcrescimo, const QString& Unidade, const QString& TipoDescontoAcrescimo,
    const QString& DescontoAcrescimo, int CodDepartamento, const QString& EAN13, int CasasDecimaisQtde,
    int CasasDecimaisValor, QChar ArredondaTrunca, const QString& NCM, const QString& CFOP,
    const QString& InformacaoAdicional, double TotalDosTributos, int OrigemProduto, const QString& CST_ICMS,
    int ModalidadeBCICMS, double PercentualReducaoBCICMS, const QString& CSOSN, double ValorBaseCalculoSN,
    double ValorICMSRetidoSN, double AliquotaCalculoCreditoSN, double ValorCreditoICMSSN,
    const QString& ItemListaServico, const QString& CodigoISS, const QString& NaturezaOperacaoISS,
    int IndicadorIncentivoFiscalISS, const QString& CodigoIBGE, int ModalidadeBCICMSST, double PercentualMargemICMSST,
    double PercentualReducaoBCICMSST, double ValorReducaoBCICMSST, double AliquotaICMSST, double ValorICMSST,
    double ValorICMSDesonerado, int MotivoDesoneracaoICMS, const QString& CST_PIS, double BaseCalculoPIS,
    double AliquotaPIS, double ValorPIS, double QuantidadeVendidaPIS, double ValorAliquotaPIS,
    const QString& CST_COFINS, double BaseCalculoCOFINS, double AliquotaCOFINS, double ValorCOFINS,
    double QuantidadeVendidaCOFINS, double ValorAliquotaCOFINS, const QString& CEST)
{
    TItemVenda item{Codigo, Descricao, AliquotaICMS, Qtd, ValorUnitario, ValorDescontoAcrescimo,
                    Unidade, TipoDescontoAcrescimo, DescontoAcrescimo, CodDepartamento};
    // Only the ten fields held in the item are normalised and checked. The bar code, tax and
    // service arguments are passed on as the caller gave them, captured by reference.
    VendeItemNoFrame(item, [&](const TItemVenda& I) {
        // Zero means that the caller leaves the number of decimals to the printer, so its own
        // setting is used. An explicit 0 decimals therefore cannot be asked for.
        const int casasQtde = CasasDecimaisQtde == 0 ? DecimaisQtd() : CasasDecimaisQtde;
        const int casasValor = CasasDecimaisValor == 0 ? DecimaisPreco() : CasasDecimaisValor;
        // Any character other than upper-case A or T, a blank for instance, is replaced by the
        // printer's own mode: A when it rounds, T when it truncates.
        QChar arredondaTrunca = ArredondaTrunca;
        if (arredondaTrunca != u'A' && arredondaTrunca != u'T')
            arredondaTrunca = Arredonda() ? u'A' : u'T';
        fsECF->VendeItemEx(I.Codigo, QString::fromLatin1(I.DescricaoECF), I.AliquotaECF, I.Qtd, I.ValorUnitario,
                           I.ValorDescontoAcrescimo, I.Unidade, I.TipoDescontoAcrescimo, I.DescontoAcrescimo,
                           I.CodDepartamento, EAN13, casasQtde, casasValor, arredondaTrunca, NCM, CFOP,
                           InformacaoAdicional, TotalDosTributos, OrigemProduto, CST_ICMS, ModalidadeBCICMS,
                           PercentualReducaoBCICMS, CSOSN, ValorBaseCalculoSN, ValorICMSRetidoSN,
                           AliquotaCalculoCreditoSN, ValorCreditoICMSSN, ItemListaServico, CodigoISS,
                           NaturezaOperacaoISS, IndicadorIncentivoFiscalISS, CodigoIBGE, ModalidadeBCICMSST,
                           PercentualMargemICMSST, PercentualReducaoBCICMSST, ValorReducaoBCICMSST, AliquotaICMSST,
                           ValorICMSST, ValorICMSDesonerado, MotivoDesoneracaoICMS, CST_PIS, BaseCalculoPIS,
                           AliquotaPIS, ValorPIS, QuantidadeVendidaPIS, ValorAliquotaPIS, CST_COFINS,
                           BaseCalculoCOFINS, AliquotaCOFINS, ValorCOFINS, QuantidadeVendidaCOFINS,
                           ValorAliquotaCOFINS, CEST);
    });
}

// Shared body of both sale methods, which differ only in the driver call they pass in. It changes
// the item in place, first here and again in Antes, and both the driver call and ConcluiVendaItem
// then see the final values.
void TZIVoECF::VendeItemNoFrame(TItemVenda& I, const std::function<void(const TItemVenda&)>& Driver)
{
    I.AliquotaICMS = Trim(I.AliquotaICMS).toUpper();
    I.DescontoAcrescimo = Trim(I.DescontoAcrescimo).toUpper();
    // The defaults let an item without any discount pass the letter and kind checks: it becomes a
    // discount of 0 per cent, which has no effect on the price.
    if (I.DescontoAcrescimo.isEmpty())
        I.DescontoAcrescimo = QStringLiteral("D");
    if (I.TipoDescontoAcrescimo.isEmpty())
        I.TipoDescontoAcrescimo = QStringLiteral("%");
    if (Trim(I.Unidade).isEmpty())
        I.Unidade = QStringLiteral("UN");
    // Rounding comes before the checks, so they judge what the printer would receive. With 3
    // decimals a quantity of 0.0004 becomes 0 and is refused, although the caller's number was
    // above zero.
    I.Qtd = ArredondaDecimais(I.Qtd, DecimaisQtd(), raMeioPar);
    I.ValorUnitario = ArredondaDecimais(I.ValorUnitario, DecimaisPreco(), raMeioPar);

    // The label is built after the normalisation, so the log shows the rounded numbers and the
    // defaults. A sale through VendeItemEx is logged under the same name, without its additional
    // arguments.
    const QStringList argumentos{I.Codigo,
                                 I.Descricao,
                                 I.AliquotaICMS,
                                 FloatToStr(I.Qtd),
                                 FloatToStr(I.ValorUnitario),
                                 FloatToStr(I.ValorDescontoAcrescimo),
                                 I.Unidade,
                                 I.TipoDescontoAcrescimo,
                                 I.DescontoAcrescimo,
                                 QString::number(I.CodDepartamento)};
    // Only Depois is given for the work after the sale: ConcluiVendaItem does the grand total, the
    // mirror and the RFD itself. Giving the frame its own steps for them as well would do that
    // work twice.
    ExecutaOperacao(
        {.Rotulo = TextoSistema(QStringLiteral("VendeItem( ") + argumentos.join(QStringLiteral(" , ")) +
                                QStringLiteral(" )")),
         .Verifica = false,
         .Antes =
             [&] {
                 AACVerificaReCarregarArquivo();
                 if (I.Qtd <= 0)
                     throw EZIVoECFCMDInvalido(QStringLiteral("Quantidade deve ser superior a 0."));
                 if (I.ValorUnitario <= 0)
                     throw EZIVoECFCMDInvalido(QStringLiteral("Valor Unitario deve ser superior a 0."));
                 // The direction is carried by DescontoAcrescimo alone, so the amount may not have
                 // a sign. Zero is accepted here and means no adjustment.
                 if (I.ValorDescontoAcrescimo < 0)
                     throw EZIVoECFCMDInvalido(QStringLiteral("ValorDescontoAcrescimo deve ser positivo"));
                 if (I.AliquotaICMS.isEmpty())
                     throw EZIVoECFCMDInvalido(QStringLiteral("Aliquota de ICMS não pode ser vazia."));
                 ChecaDescontoAcrescimo(I.DescontoAcrescimo, I.TipoDescontoAcrescimo);
                 // The lookup changes the text it is given, so it works on a copy. AliquotaICMS
                 // keeps the caller's rate for the mirror, the event after the sale and the RFD.
                 I.AliquotaECF = I.AliquotaICMS;
                 AchaICMSAliquota(I.AliquotaECF);
                 // Applies only when the option is on and the printer truncates. It stands before
                 // the event and the driver call, so both come after it.
                 if (ArredondaPorQtd() && !Arredonda())
                     ArredondarPorQtd(I.Qtd, I.ValorUnitario, -2);
                 // This event gets the printer's code of the rate, while OnDepoisVendeItem gets
                 // the rate as the caller named it.
                 if (OnAntesVendeItem)
                     OnAntesVendeItem(I.Codigo, I.Descricao, I.AliquotaECF, I.Qtd, I.ValorUnitario,
                                      I.ValorDescontoAcrescimo, I.Unidade, I.TipoDescontoAcrescimo,
                                      I.DescontoAcrescimo);
                 // Kept apart from Descricao: the driver gets these bytes, while the mirror, the
                 // events and the RFD go on using the readable text.
                 I.DescricaoECF = CodificarPaginaDeCodigoECF(I.Descricao);
             },
         .Driver = [&] { Driver(I); },
         .OnErro = OnErrorVendeItem,
         .Depois = [&] { ConcluiVendaItem(I); }});
}

// After the printer sold the item: the grand total, the item and its discount or surcharge
// in the mirror, OnDepoisVendeItem with the caller's rate, then the RFD.
void TZIVoECF::ConcluiVendaItem(const TItemVenda& I)
{
    // Updated for every sale, whether or not the mirror or the RFD is in use.
    DoAtualizarValorGT();
    const bool desconto = I.DescontoAcrescimo == QLatin1String("D");
    const bool percentual = I.TipoDescontoAcrescimo == QLatin1String("%");
    if (MemoAtivo()) {
        fsMemoOperacao = QStringLiteral("vendeitem");
        // The count follows only the items written to the mirror, since it stands inside the
        // mirror condition. It becomes the item number on the line, with at least three digits: 7
        // is shown as 007.
        ++fsMemoItens;
        // A whole quantity is shown without decimals and a fractional one with three: 2 stays 2,
        // while 1.5 is shown with the decimals 500. The unit price below likewise takes a third
        // decimal only when two cannot hold it.
        const QString qtd = TextoValor(I.Qtd != TruncaDecimais(I.Qtd, 0) ? "###0.000" : "#######0", I.Qtd);
        const QString unitario = TextoValor(
            I.ValorUnitario != Arredonda2(I.ValorUnitario) ? "##,##0.000" : "###,##0.00", I.ValorUnitario);
        const bool arredonda = Arredonda();
        const double produto = I.Qtd * I.ValorUnitario;
        // The total has to come out as the printer charges it. For 1.234 at 2.99 the product is
        // 3.68966: a rounding printer gives 3.69, a truncating one 3.68.
        const double total = arredonda ? ArredondaDecimais(produto, 2, raABNT) : TruncaTotal(produto);

        // Each letter's field is found in the mask itself, not in the line being filled.
        const QByteArray mascara = TextoSistema(fsMemoMascItens);
        QByteArray linha = mascara;
        auto preenche = [&](char Letra, const QString& Valor, bool Direita = false) {
            linha = PreencherMascara(linha, mascara, Letra, Direita, TextoSistema(Valor));
        };
        preenche('I', ZerosEsquerdaMinimo(fsMemoItens, 3));
        preenche('C', I.Codigo);
        // An example of why the mask is kept apart: a description with a Q in it, once placed,
        // would otherwise be taken for part of the quantity field by the next call.
        preenche('D', I.Descricao);
        preenche('Q', qtd, true);
        preenche('U', I.Unidade);
        preenche('V', unitario);
        preenche('A', I.AliquotaICMS);
        preenche('T', TextoValor("###,##0.00", total), true);
        // A filled mask wider than the mirror spreads over several lines, since the text is cut at
        // the width without regard to words.
        MemoAdicionaTexto(Fatias(DoSistema(linha), fsMemoColunas));

        if (I.ValorDescontoAcrescimo > 0) {
            double percentualItem, valor;
            if (!percentual) {
                // The missing half of the pair is derived so that the mirror can show both. An
                // amount of 5.00 on a total of 50.00 is shown as 10 per cent.
                percentualItem = Arredonda2(I.ValorDescontoAcrescimo / total * 100);
                valor = I.ValorDescontoAcrescimo;
            } else {
                percentualItem = I.ValorDescontoAcrescimo;
                // The amount follows the printer's mode, like the total. For 5 per cent of 9.99
                // the raw value is 0.4995, charged as 0.50 when rounding and as 0.49 when
                // truncating.
                const double bruto = total * I.ValorDescontoAcrescimo / 100;
                valor = arredonda ? Arredonda2(bruto) : TruncaTotal(bruto);
            }
            // With both numbers negative for a discount, a single sum gives the net value in the
            // row below: 50.00 with -5.00 becomes 45.00, and a surcharge of the same size gives
            // 55.00.
            if (desconto) {
                percentualItem = -percentualItem;
                valor = -valor;
            }
            MemoAdicionaTexto(QStringLiteral("<table width=100%><tr><td align=left>") +
                              (desconto ? QStringLiteral("DESCONTO") : QStringLiteral("ACRESCIMO")) + u' ' +
                              TextoValor("#0.00", percentualItem) + QStringLiteral("%</td><td align=center>") +
                              TextoValor("##,##0.00", valor) + QStringLiteral("</td><td align=right>") +
                              TextoValor("###,##0.00", Arredonda2(total + valor)) +
                              QStringLiteral("</td></tr></table>"));
        }
    }
    if (OnDepoisVendeItem)
        OnDepoisVendeItem(I.Codigo, I.Descricao, I.AliquotaICMS, I.Qtd, I.ValorUnitario, I.ValorDescontoAcrescimo,
                          I.Unidade, I.TipoDescontoAcrescimo, I.DescontoAcrescimo);
    if (RFDLigado()) {
        QString aliquota;
        const QChar primeira = I.AliquotaICMS.isEmpty() ? QChar() : I.AliquotaICMS[0];
        if (primeira == u'F' || primeira == u'I' || primeira == u'N') {
            aliquota = QString(primeira) + u'1';
        } else {
            // A copy again, since the lookup may change the text and the item is const here.
            QString texto = I.AliquotaICMS;
            // The code joins the sequence in two digits, the type, and the rate times 100 in four
            // digits. Sequence 1, type T and 18 per cent give 01T1800. A rate that is not found
            // leaves the code empty, and the item is still recorded.
            if (const TZIVoECFAliquota* a = AchaICMSAliquota(texto))
                aliquota = ZerosEsquerdaMinimo(a->Sequencia(), 2) + a->Tipo() +
                           ZerosEsquerdaMinimo(qint64(ArredondaDecimais(a->Aliquota() * 100, 0, raMeioPar)), 4);
        }
        // The RFD takes the adjustment as money with a sign, so a percentage is converted first.
        // For 2 units at 25.00 with a 10 per cent discount, 50.00 gives 5.00 and -5.00 is passed
        // on.
        double valor = I.ValorDescontoAcrescimo;
        if (percentual)
            valor = Arredonda2(ArredondaDecimais(I.Qtd * I.ValorUnitario, 2, raABNT) * valor / 100);
        RFDVendeItem(I.Codigo, I.Descricao, I.Qtd, I.ValorUnitario, I.Unidade, desconto ? -valor : valor, aliquota);
    }
}

void TZIVoECF::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                             const QString& TipoDescontoAcrescimo, int NumItem)
{
    // Defaults as in a sale: a discount, in per cent. They are settled before the frame, so the
    // label, the checks, the driver and the mirror all use the same letter and kind.
    const QString letra = DescontoAcrescimo.isEmpty() ? QStringLiteral("D") : DescontoAcrescimo.toUpper();
    const QString tipo = TipoDescontoAcrescimo.isEmpty() ? QStringLiteral("%") : TipoDescontoAcrescimo;
    const bool desconto = letra == QLatin1String("D");
    // The grand total is updated only for a surcharge, because a discount adds nothing to what was
    // sold.
    ExecutaOperacao(
        {.Rotulo = TextoSistema(QStringLiteral("DescontoAcrescimoItemAnterior( ") +
                                QStringList{FloatToStr(ValorDescontoAcrescimo), letra, tipo, QString::number(NumItem)}.join(
                                    QStringLiteral(" , ")) +
                                QStringLiteral(" )")),
         .Verifica = false,
         .Antes =
             [&] {
                 AACVerificaReCarregarArquivo();
                 // Zero is refused here, unlike in a sale: this call exists only to apply an
                 // adjustment, so one without value is a caller's mistake.
                 if (ValorDescontoAcrescimo <= 0)
                     throw EZIVoECFCMDInvalido(QStringLiteral("ValorDescontoAcrescimo deve ser positivo"));
                 ChecaDescontoAcrescimo(letra, tipo);
             },
         .Driver = [&] { fsECF->DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, letra, tipo, NumItem); },
         .AtualizaGT = !desconto,
         .Espelho =
             [&] {
                 fsMemoOperacao = QStringLiteral("descontoacrescimoitemanterior");
                 MemoAdicionaTexto((desconto ? QStringLiteral("DESCONTO ") : QStringLiteral("ACRESCIMO ")) +
                                   TextoValor("##,##0.00", ValorDescontoAcrescimo));
             }});
}

void TZIVoECF::CancelaItemVendido(int NumItem)
{
    ExecutaOperacao({.Rotulo = "CancelaItemVendido( " + QByteArray::number(NumItem) + " )",
                     .Verifica = false,
                     .Antes =
                         [&] {
                             AACVerificaReCarregarArquivo();
                             if (OnAntesCancelaItemVendido)
                                 OnAntesCancelaItemVendido(NumItem);
                         },
                     .Driver = [&] { fsECF->CancelaItemVendido(NumItem); },
                     .OnErro = OnErrorCancelaItemVendido,
                     .Espelho =
                         [&] {
                             fsMemoOperacao = QStringLiteral("cancelaitemvendido");
                             // The number has the same three-digit form as in the item lines, so
                             // the cancelled line can be found in the mirror: item 7 appears as
                             // 007 in both.
                             MemoAdicionaTexto(QStringLiteral("<b>CANCELADO ITEM:</b> ") + ZerosEsquerdaMinimo(NumItem, 3));
                         },
                     .RFD = [&] { RFDCancelaItemVendido(NumItem); },
                     .Depois =
                         [&] {
                             if (OnDepoisCancelaItemVendido)
                                 OnDepoisCancelaItemVendido(NumItem);
                         }});
}

void TZIVoECF::CancelaItemVendidoParcial(int NumItem, double Quantidade)
{
    // No event and no RFD step is given for a partial cancellation. The mirror names the item, not
    // the quantity.
    ExecutaOperacao({.Rotulo = "CancelaItemVendidoParcial",
                     .Verifica = false,
                     .Antes = [this] { AACVerificaReCarregarArquivo(); },
                     .Driver = [&] { fsECF->CancelaItemVendidoParcial(NumItem, Quantidade); },
                     .Espelho =
                         [&] {
                             fsMemoOperacao = QStringLiteral("cancelaitemvendidoparcial");
                             MemoAdicionaTexto(QStringLiteral("<b>CANC PARCIAL DE ITEM:</b> ") + ZerosEsquerdaMinimo(NumItem, 3));
                         }});
}

// ---------------------------------------------------------------------------
// Cancellation

void TZIVoECF::CancelaCupom(int NumCOOCancelar)
{
    const QByteArray rotulo("CancelaCupom");
    // These locals carry what Antes reads from the printer over to Depois. The starting values
    // remain when neither the RFD nor the mirror is on, and then Depois does not use them.
    TZIVoECFEstado estado = estDesconhecido;
    double subtotal = 0;
    QString coo;
    ExecutaOperacao(
        {.Rotulo = rotulo,
         .Verifica = false,
         .Antes =
             [&] {
                 AACVerificaReCarregarArquivo();
                 if (RFDLigado())
                     RFDVerificaParametros();
                 // Read only for the mirror and the RFD.
                 if (RFDLigado() || MemoAtivo()) {
                     // State, subtotal and coupon number must be read before the driver cancels,
                     // because afterwards the printer no longer reports the coupon as it was.
                     estado = Estado();
                     subtotal = Subtotal();
                     // A number that cannot be read as an integer becomes 0 and does not stop the
                     // cancellation. The six-digit form, such as 000123 for 123, is what the
                     // mirror shows; the RFD gets it back as an integer.
                     coo = ZerosEsquerdaMinimo(StrToInt64Def(Trim(NumCupom()), 0), 6);
                     // The reads above are requests of their own, so the label is set again for
                     // the cancellation to be logged under its own name.
                     SetComandoLOG(rotulo);
                 }
                 if (OnAntesCancelaCupom)
                     OnAntesCancelaCupom(this);
             },
         .Driver = [&] { fsECF->CancelaCupom(NumCOOCancelar); },
         .OnErro = OnErrorCancelaCupom,
         .AtualizaGT = true,
         .Depois =
             [&] {
                 if (RFDLigado())
                     RFDCancelaCupom(StrToIntDef(coo, 0));
                 // The consumer and footer data belonged to the cancelled coupon. Left in place,
                 // they would be printed at the foot of the next one. FechaCupom clears the same
                 // three after a normal closing.
                 fsMensagemRodape.clear();
                 fsECF->Consumidor()->Zera();
                 fsECF->InfoRodapeCupom()->Clear();
                 if (MemoAtivo()) {
                     fsMemoOperacao = QStringLiteral("cancelacupom");
                     const QString titulo = QStringLiteral("*** CUPOM CANCELADO ***");
                     // The state taken before the cancellation decides the form of the mirror. A
                     // coupon still in sale or payment is open in the mirror and is only finished
                     // there; otherwise a new document is started that names the cancelled coupon
                     // and its value.
                     if (estado != estVenda && estado != estPagamento) {
                         // The last coupon, already closed.
                         MemoAbreDocumento();
                         MemoLinhaTitulo(titulo);
                         MemoAdicionaTexto(
                             QStringLiteral("<table width=100%><tr><td align=left>COO do Cupom Cancelado:</td>"
                                            "<td align=right><b>") +
                             coo + QStringLiteral("</b></td></tr></table>") + CRLF + CRLF +
                             QStringLiteral("<table width=100%><tr><td align=left>Valor da Operacao  R$:</td>"
                                            "<td align=right><b>") +
                             TextoValor("#,###,##0.00", subtotal) + QStringLiteral("</b></td></tr></table>") + CRLF +
                             CRLF + fsMemoRodape);
                     } else {
                         MemoLinhaTitulo(titulo);
                         // During the sale no total has been written yet, so it is added here.
                         // During payment the subtotal step has already gone to the mirror.
                         if (estado == estVenda)
                             MemoAdicionaTexto(
                                 QStringLiteral("<table width=100%><tr><td align=left>TOTAL R$</td><td align=right><b>") +
                                 TextoValor("###,##0.00", subtotal) + QStringLiteral("</b></td></tr></table>"));
                         MemoAdicionaTexto(fsMemoRodape);
                     }
                 }
                 if (OnDepoisCancelaCupom)
                     OnDepoisCancelaCupom(this);
             }});
}

// ---------------------------------------------------------------------------
// Subtotal and payments

void TZIVoECF::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    const double valor = Arredonda2(DescontoAcrescimo);
    // Kept for FechaCupom, which uses it when it gets no text of its own. It is stored before the
    // frame runs, since both the label and the driver call read it from here.
    fsMensagemRodape = QuebrasDeLinha(MensagemRodape);
    const QByteArray rotulo = TextoSistema(QStringLiteral("SubtotalizaCupom( ") + FloatToStr(valor) +
                                           QStringLiteral(" , ")) +
                              fsMensagemRodape + " )";
    double subtotalEspelho = 0;
    // The grand total is updated only for a positive value, that is, a surcharge; a discount or a
    // plain subtotal leaves it alone.
    ExecutaOperacao({.Rotulo = rotulo,
                     .Verifica = false,
                     .Antes =
                         [&] {
                             if (MemoAtivo()) {
                                 // The subtotal is read before the driver applies the adjustment,
                                 // and the adjustment is added here: 100.00 with -5.00 gives
                                 // 95.00. Read afterwards, it could already include the adjustment
                                 // and count it twice.
                                 subtotalEspelho = valor + Subtotal();
                                 SetComandoLOG(rotulo);
                             }
                             AACVerificaReCarregarArquivo();
                             // Reaching the subtotal ends the pre-sale mode that AbreCupom may
                             // have set, and the driver has to know this before it is called.
                             fsECF->SetModoPreVenda(false);
                             // Here the message is the caller's own text. The driver and the event
                             // afterwards get the one with converted line breaks.
                             if (OnAntesSubtotalizaCupom)
                                 OnAntesSubtotalizaCupom(valor, MensagemRodape);
                         },
                     .Driver = [&] { fsECF->SubtotalizaCupom(valor, fsMensagemRodape); },
                     .OnErro = OnErrorSubtotalizaCupom,
                     .AtualizaGT = valor > 0,
                     .Espelho =
                         [&] {
                             // The field changes only in the mirror step, so the value worked out
                             // beforehand stays in a local until then and a failed subtotal does
                             // not leave it in the field.
                             fsSubTotalPagto = subtotalEspelho;
                             MemoSubtotal(valor);
                         },
                     .RFD = [&] { RFDSubTotalizaCupom(valor); },
                     .Depois =
                         [&] {
                             if (OnDepoisSubtotalizaCupom)
                                 OnDepoisSubtotalizaCupom(valor, fsMensagemRodape);
                         }});
}

void TZIVoECF::CancelaDescontoAcrescimoSubTotal(QChar TipoAcrescimoDesconto)
{
    ExecutaOperacao({.Rotulo = "CancelaDescontoAcrescimoSubTotal",
                     .Verifica = false,
                     .Antes = [this] { AACVerificaReCarregarArquivo(); },
                     .Driver = [&] { fsECF->CancelaDescontoAcrescimoSubTotal(TipoAcrescimoDesconto); }});
}

// Returns a form that is never null: an unknown code, or one without linked receipts when such a
// receipt is asked for, ends in an exception. The object belongs to the list of forms and must not
// be deleted by the caller.
TZIVoECFFormaPagamento* TZIVoECF::FormaPagamentoDoPagamento(const QString& Codigo, bool ImprimeVinculado)
{
    TZIVoECFFormaPagamento* forma = AchaFPGIndice(Codigo);
    if (!forma)
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento: %1 inválida").arg(Codigo));
    if (ImprimeVinculado && !forma->PermiteVinculado())
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento: %1 \nnão permite Cupom Vinculado").arg(Codigo));
    return forma;
}

void TZIVoECF::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                               bool ImprimeVinculado, int CodMeioPagamento)
{
    const QString codigo = Trim(CodFormaPagto);
    // Prepared once, so that the label, the events, the driver and the mirror all work with the
    // same text.
    const QByteArray observacao = ObservacaoPagamento(Observacao);
    const double valor = Arredonda2(Valor);
    const QByteArray rotulo = TextoSistema(QStringLiteral("EfetuaPagamento( ") + codigo + QStringLiteral(" , ") +
                                           FloatToStr(valor) + QStringLiteral(" , ")) +
                              observacao +
                              TextoSistema(QStringLiteral(", ") + BoolToStr(ImprimeVinculado) + QStringLiteral(", ") +
                                           QString::number(CodMeioPagamento) + QStringLiteral(" )"));
    double pagoEspelho = 0;
    QString descricao;
    ExecutaOperacao({.Rotulo = rotulo,
                     .Verifica = false,
                     .Antes =
                         [&] {
                             if (MemoAtivo()) {
                                 // As with the subtotal, the amount paid is read first and this
                                 // payment added by hand: 30.00 paid and 20.00 now give 50.00.
                                 // Asking after the driver call could count the payment twice.
                                 pagoEspelho = valor + TotalPago();
                                 SetComandoLOG(rotulo);
                             }
                             AACVerificaReCarregarArquivo();
                             // The check must come before the driver, so that a wrong form stops
                             // the payment before it reaches the printer. The description is kept
                             // as a string, because the mirror and the RFD show the name and not
                             // the code.
                             descricao = FormaPagamentoDoPagamento(codigo, ImprimeVinculado)->Descricao();
                             if (OnAntesEfetuaPagamento)
                                 OnAntesEfetuaPagamento(codigo, valor, observacao, ImprimeVinculado);
                         },
                     .Driver =
                         [&] { fsECF->EfetuaPagamento(codigo, valor, observacao, ImprimeVinculado, CodMeioPagamento); },
                     .OnErro = OnErrorEfetuaPagamento,
                     .Espelho =
                         [&] {
                             fsTotalPago = pagoEspelho;
                             MemoPagamento(descricao, DoSistema(observacao), valor);
                         },
                     .RFD = [&] { RFDEfetuaPagamento(descricao, valor); },
                     .Depois =
                         [&] {
                             if (OnDepoisEfetuaPagamento)
                                 OnDepoisEfetuaPagamento(codigo, valor, observacao, ImprimeVinculado);
                         }});
}

void TZIVoECF::EstornaPagamento(const QString& CodFormaPagtoEstornar, const QString& CodFormaPagtoEfetivar,
                                double Valor, const QByteArray& Observacao)
{
    const QString estornar = Trim(CodFormaPagtoEstornar);
    const QByteArray observacao = ObservacaoPagamento(Observacao);
    const double valor = Arredonda2(Valor);
    // Neither form is looked up here, unlike in EfetuaPagamento: the codes go to the driver, which
    // has to judge them. The reversal has no event, mirror or RFD step.
    ExecutaOperacao({.Rotulo = TextoSistema(QStringLiteral("EstornaPagamento( ") + estornar + QStringLiteral(", ") +
                                            CodFormaPagtoEfetivar + QStringLiteral(", ") + FloatToStr(valor) +
                                            QStringLiteral(" , ")) +
                               observacao + " )",
                     .Verifica = false,
                     .Antes = [this] { AACVerificaReCarregarArquivo(); },
                     .Driver =
                         [&] { fsECF->EstornaPagamento(estornar, CodFormaPagtoEfetivar, valor, observacao); }});
}

// ---------------------------------------------------------------------------
// Closing

void TZIVoECF::FechaCupom(const QByteArray& Observacao, int IndiceBMP)
{
    // A text passed in replaces the message stored by SubtotalizaCupom; the two are not joined.
    QByteArray observacao = Observacao.isEmpty() ? fsMensagemRodape : Observacao;

    const TZIVoECFConsumidor& consumidor = *fsECF->Consumidor();
    // The consumer's name and address are kept in the printer's code page.
    auto linhasConsumidor = [&] {
        // Each part starts with a bar, which later becomes a line break, so an absent field leaves
        // no blank line. Name and address are decoded because IdentificaConsumidor stored them as
        // printer bytes.
        QString linhas;
        if (!consumidor.Documento().isEmpty())
            linhas += QStringLiteral("|CPF/CNPJ consumidor: ") + consumidor.Documento();
        if (!consumidor.Nome().isEmpty())
            linhas += QStringLiteral("|Nome: ") + DecodificarPaginaDeCodigoECF(consumidor.Nome().toLatin1());
        if (!consumidor.Endereco().isEmpty())
            linhas += QStringLiteral("|Endereco: ") + DecodificarPaginaDeCodigoECF(consumidor.Endereco().toLatin1());
        return linhas;
    };
    // The consumer is added to the footer only when the driver has not sent it yet and does not
    // print it at the closing itself. Without the first test, a consumer printed at the opening
    // would appear twice.
    if (!consumidor.Enviado() && !IdentificaConsumidorRodape()) {
        observacao += TextoSistema(linhasConsumidor());
    } else if (IdentificaConsumidorRodape() && MemoAtivo()) {
        // The driver prints them itself: only the mirror shows them.
        QString linhas = linhasConsumidor();
        // The footer text is left alone in this branch, so the bars have to be turned into line
        // breaks here. Trim below then removes the break that the first bar leaves at the start.
        linhas.replace(CRLF, QStringLiteral("\n"));
        linhas.replace(u'|', u'\n');
        // The operation is named here as well, because this text goes to the mirror before the
        // frame reaches its own mirror step.
        fsMemoOperacao = QStringLiteral("fechacupom");
        MemoAdicionaTexto(AjustaLinhas(Trim(linhas), fsMemoColunas, 8));
    }

    // A footer of nothing but blanks is left as it is, with no breaks to convert.
    if (!Trim(DoSistema(observacao)).isEmpty()) {
        // The pair goes first: replacing single carriage returns before it would turn each CR LF
        // into two breaks and print blank lines.
        observacao.replace("\r\n", "\n");
        observacao.replace('\r', '\n');
        observacao.replace('|', '\n');
    }
    // Put on lines of its own above the rest of the footer. It is added after the conversion, so
    // bars inside it remain bars.
    const QString rodape = Trim(GetRodapePaf());
    if (!rodape.isEmpty())
        observacao = TextoSistema(rodape) + '\n' + observacao;
    // Wraps the whole footer, the PAF lines included, to the printer's width and holds it to the
    // maximum number of lines. A maximum of 0 or less leaves the text unwrapped.
    if (NumMaxLinhasRodape() > 0)
        observacao = TextoSistema(AjustaLinhas(DoSistema(observacao), Colunas(), NumMaxLinhasRodape()));

    // Holds the form meant for the printer, with the formatting tags translated. The text with
    // readable tags is kept beside it, because the label, the first event and the mirror need that
    // one.
    QByteArray enviada;
    ExecutaOperacao({.Rotulo = "FechaCupom( " + observacao + " )",
                     .Verifica = false,
                     .Antes =
                         [&] {
                             AACVerificaReCarregarArquivo();
                             if (OnAntesFechaCupom)
                                 OnAntesFechaCupom(observacao, IndiceBMP);
                             // Translated as the last step before the driver, after the event has
                             // had the text with its tags.
                             enviada = DecodificarTagsFormatacao(observacao, true);
                         },
                     .Driver = [&] { fsECF->FechaCupom(enviada, IndiceBMP); },
                     .OnErro = OnErrorFechaCupom,
                     .Espelho =
                         [&] {
                             fsMemoOperacao = QStringLiteral("fechacupom");
                             // The mirror wraps the text again to its own width, which need not be
                             // the printer's, and ends the document with the mirror's footer.
                             MemoAdicionaTexto(AjustaLinhas(DoSistema(observacao), fsMemoColunas, NumMaxLinhasRodape()) +
                                               CRLF + fsMemoRodape);
                         },
                     .RFD = [&] { RFDFechaCupom(); },
                     .Depois =
                         [&] {
                             // The event gets the text as it went to the printer, with tags
                             // already translated, brought back from the printer's code page to
                             // the system's.
                             if (OnDepoisFechaCupom)
                                 OnDepoisFechaCupom(TextoSistema(DecodificarPaginaDeCodigoECF(enviada)), IndiceBMP);
                             // Cleared only once the closing is done, so a closing that fails
                             // keeps the message and the consumer for another attempt. The event
                             // above still finds them in place.
                             fsMensagemRodape.clear();
                             fsECF->Consumidor()->Zera();
                             fsECF->InfoRodapeCupom()->Clear();
                         }});
}
