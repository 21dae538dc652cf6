// The payment screen's answers to the TEF component: the fiscal printer operations,
// the coupon footer, the printer information, messages, waits and blocking.
#include "UEfetuaPagamento.h"

#include "DivisaoConta.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "DAVController.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "EmpresaController.h"
#include "EntradaUsuario.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "IniFile.h"
#include "MovimentoVO.h"
#include "Relogio.h"
#include "TabelaMemoria.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "UECF.h"
#include "UPAF.h"
#include "VendaController.h"
#include "VendaVO.h"
#include "ZIVoECF.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QSqlQuery>

Q_DECLARE_LOGGING_CATEGORY(lcEfetuaPagamento)

namespace {

TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }

// A printer step of an event: 1 when done, 0 when it raised.
template <class F>
void Comanda(const char* Nome, int& RetornoECF, F&& Passo)
{
    try {
        Passo();
        RetornoECF = 1;
    } catch (const std::exception& e) {
        qCWarning(lcEfetuaPagamento) << Nome << e.what();
        RetornoECF = 0;
    }
}

void MensagemCaixa(const QString& Texto)
{
    if (FCaixa)
        FCaixa->labelMensagens->setText(Texto);
}

const QString CRLF = QStringLiteral("\r\n");

}  // namespace

QString TFEfetuaPagamento::VersaoTabelaImpostos()
{
    TIniFile ini(CaminhoLocal(QStringLiteral("Conexao.ini")));
    return ini.ReadString(QStringLiteral("TEF"), QStringLiteral("VersaoIBPT"), QStringLiteral("25B001"));
}

Currency TFEfetuaPagamento::PagamentosAplicacao() const
{
    Currency soma;
    if (FPagamentosImpressos)
        return soma;
    TTabelaMemoria& t = *FDataModule->cdsTotalVEnda;
    const int atual = t.Linha();
    for (t.First(); !t.Eof(); t.Next())
        if (t.Valor(QStringLiteral("TEMTEF")).toString() != QLatin1String("S"))
            soma += Currency::FromString(t.Valor(QStringLiteral("VALOR")).toString());
    t.Posiciona(atual);
    return soma;
}

Currency TFEfetuaPagamento::PagoAoAbrirLivre() const
{
    if (FPagamentosImpressos)
        return Currency();
    const Currency livre = FPagoAoAbrir - FCartoesJaNaImpressora;
    return livre > Currency() ? livre : Currency();
}

bool TFEfetuaPagamento::CartaoJaNaImpressora(Currency Valor) const
{
    if (FPagamentosImpressos || Valor <= Currency())
        return false;
    return FPagoAoAbrir - PagamentosAplicacao() - FCartoesJaNaImpressora >= Valor;
}

void TFEfetuaPagamento::ZIVoTEFDComandaECF(TZIVoTEFDOperacaoECF Operacao, TZIVoTEFDResp* Resp, int& RetornoECF)
{
    Q_UNUSED(Resp);
    TZIVoECF& ecf = ECF();
    switch (Operacao) {
    case opeAbreGerencial:
        Comanda("opeAbreGerencial", RetornoECF, [&] { ecf.AbreRelatorioGerencial(0); });
        break;
    case opeFechaGerencial:
    case opeFechaVinculado:
        Comanda("opeFechaRelatorio", RetornoECF, [&] {
            ecf.FechaRelatorio();
            UPAF::GravaDocumentoR06(QStringLiteral("CC"), QStringLiteral("N"));
        });
        break;
    case opePulaLinhas:
        Comanda("opePulaLinhas", RetornoECF, [&] {
            ecf.PulaLinhas(ecf.LinhasEntreCupons());
            ecf.CortaPapel(true);
            Dorme(200);
        });
        break;
    case opeSubTotalizaCupom:
        Comanda("opeSubTotalizaCupom", RetornoECF, [&] {
            Currency ajuste;
            if (TotalDesconto > Currency())
                ajuste = -TotalDesconto;
            else if (TotalAcrescimo > Currency())
                ajuste = TotalAcrescimo;
            ecf.SubtotalizaCupom(ajuste.ToDouble());
        });
        break;
    case opeFechaCupom:
        Comanda("opeFechaCupom", RetornoECF, [&] {
            if (gRamoEmpresa < 1 || gRamoEmpresa > 4)
                return;
            // The coupon closes only at the total this screen charges (less a card's own
            // discount): one the printer totals otherwise is not closed, nothing paid.
            const Currency total =
                TotalReceber + Currency::FromDouble(ZIVoTEFD->RespostasPendentes().TotalDesconto());
            if (const QString divergente = UECF::SubtotalDivergente(TotalVenda, total); !divergente.isEmpty()) {
                Dialogs::Erro(divergente + QStringLiteral("\r\rO cupom não foi fechado: nada foi registrado como pago."));
                throw Exception(divergente);
            }
            UECF::EcfFechaCupom(ObservacaoCupom());
        });
        break;
    case opeCancelaCupom:
        RetornoECF = 1;
        if (FVendaGravada) {
            // The coupon closed and its sale stored (its card vouchers could not be
            // printed): cancelled as the last coupon, on the printer under its note and
            // then in the database. A printer that keeps the coupon keeps the sale
            // finished, and its cards are confirmed instead of undone.
            CupomCancelado = TVendaController::CancelaVendaAnterior();
            VendaConcluida = !CupomCancelado;
            if (!CupomCancelado) {
                qCWarning(lcEfetuaPagamento) << "opeCancelaCupom: o cupom" << gVendaCabecalho.COO << "não foi cancelado";
                ZIVoTEFD->ConfirmarTransacoesPendentes(true);
                Dialogs::Informacao(QStringLiteral("Não foi possível cancelar o cupom fiscal: a venda permanece "
                                                   "finalizada e o cartão foi confirmado, sem os comprovantes."));
            }
            break;
        }
        VendaConcluida = false;
        try {
            UECF::EcfCancelaCupom();
            CupomCancelado = true;
        } catch (const std::exception& e) {
            qCWarning(lcEfetuaPagamento) << "opeCancelaCupom" << e.what();
            CupomCancelado = false;
        }
        break;
    case opeImprimePagamentos:
        Comanda("opeImprimePagamentos", RetornoECF, [&] {
            // Tried again after a failure (the printer went off line in the middle), the
            // printer already holds the rows registered before, and maybe the one whose
            // reply was lost. The rows reach the printer in table order, so what it was
            // paid since the first try covers a prefix of them: those are not registered
            // a second time. A resumed sale's coupon may hold payments from before the
            // restart: they count the same way.
            // The lines given back from before a stop are on the printer already and
            // are never sent again (RetomaPagamentosNaImpressora).
            AnotaPagamentos();
            const Currency pago = Currency::FromDouble(ecf.TotalPago());
            if (!FPagoAntesDosPagamentos)
                FPagoAntesDosPagamentos = pago - FPagoAoAbrir;
            Currency registrado = pago - *FPagoAntesDosPagamentos - FRetomado;
            if (registrado < Currency())
                registrado = Currency();
            QList<int> retomadas;
            for (const auto& l : FLinhasNaImpressora)
                retomadas << l.first;
            TTabelaMemoria& t = *FDataModule->cdsTotalVEnda;
            for (t.First(); !t.Eof(); t.Next()) {
                if (t.Valor(QStringLiteral("TEMTEF")).toString() == QLatin1String("S") ||
                    retomadas.contains(t.Valor(QStringLiteral("ID")).toInt()))
                    continue;
                const Currency valor = Currency::FromString(t.Valor(QStringLiteral("VALOR")).toString());
                if (registrado >= valor && valor > Currency()) {
                    registrado -= valor;
                    continue;
                }
                registrado = Currency();
                ecf.EfetuaPagamento(t.Valor(QStringLiteral("CODPAGAMENTO")).toString(), valor.ToDouble());
            }
            t.First();
            FPagamentosImpressos = true;
        });
        break;
    }
}

QString TFEfetuaPagamento::ObservacaoCupom()
{
    TZIVoECFRodape& r = *ECF().InfoRodapeCupom();
    TVendaCabecalhoVO& v = gVendaCabecalho;
    if (v.IdPreVenda > 0)
        r.PreVenda = QString::number(v.IdPreVenda).rightJustified(10, u'0');
    if (v.IdDAV > 0) {
        const std::optional<TDavCabecalhoVO> dav = TDAVController::ConsultaDAVId(v.IdDAV);
        r.Dav = dav ? dav->NumeroDav : QString();
        if (gRamoEmpresa == 4)
            r.Dav.clear();
    }
    const std::optional<TEmpresaVO> empresa = TEmpresaController::PegaEmpresa(gConfiguracao.IdEmpresa);
    if (empresa && empresa->Uf == QLatin1String("MG"))
        r.MinasLegal = true;
    if (r.NotaLegalDF.Imprimir) {
        TVendaController::CalculaImpostos(v, false);
        r.NotaLegalDF.ValorICMS = v.ICMS.ToDouble();
        r.NotaLegalDF.ValorISS = v.ISSQN.ToDouble();
    } else {
        r.NotaLegalDF.ValorICMS = 0;
        r.NotaLegalDF.ValorISS = 0;
    }

    const QString consumidor = gCpfCnpjVitem.isEmpty()
                                   ? QString()
                                   : QStringLiteral("CPF/CNPJ: ") + gCpfCnpjVitem + CRLF + QStringLiteral("NOME/RAZAO: ") +
                                         gNomeVitem;
    QString tributos;
    if (v.ValorVenda > Currency() && v.imposto > Currency())
        tributos = CRLF + QStringLiteral("<n>Trib aprox R$: ") + FormatCurr(QStringLiteral("0.00"), v.imposto) +
                   QStringLiteral(" Federal e ") + FormatCurr(QStringLiteral("0.00"), v.imposto_ESTADUAL) +
                   QStringLiteral(" Estadual Fonte: IBPT/FECOMERCIO RS") + QString(17, u' ') + VersaoTabelaImpostos() +
                   QStringLiteral("</n>") + CRLF;
    MSGDOACAO = gEntidadeDoacaoCNPJ.isEmpty()
                    ? QString()
                    : QStringLiteral("RAZAO ENTIDADE: ") + gEntidadeDoacaoNome + QStringLiteral("\n CNPJ: ") +
                          gEntidadeDoacaoCNPJ + QStringLiteral(" VALOR DOADO: ") +
                          FormatCurr(QStringLiteral("0.00"), StrToCurrDef(gValorTroco, Currency()));
    const QString fim = tributos + consumidor + MSGDOACAO;
    const QString& mensagem = gConfiguracao.MensagemCupom;
    const bool notaManual = !gNotaManual.isEmpty();

    switch (gRamoEmpresa) {
    case 3:
        return QStringLiteral("\rPLACA: ") + EditPlaca->text() + QStringLiteral("\nKM: ") + EditKTM->text() +
               QStringLiteral("\nVEICULO: ") + EditVeiculo->text() + QStringLiteral("\nMOTORISTA: ") +
               EditMotorista->text() + QStringLiteral("   CPF: ") + EditMotoCPF->text() + QStringLiteral("\nIE: ") +
               editIE->text() + fim;
    case 1:
        if (notaManual)
            return QStringLiteral("\r\r\n") + mensagem + CRLF + fim;
        return mensagem + CRLF + QStringLiteral(" / Caixa: ") + gMovimento.NomeCaixa + CRLF +
               Memo1->toPlainText().left(48) + fim;
    case 4:
        return (notaManual ? QString() : QStringLiteral("\r")) + mensagem + CRLF + fim;
    case 2:
        break;
    default:
        return QString();
    }

    // Restaurant: the bill split among the people (to the cent, the odd cents said) and the
    // order ticket.
    const TDivisaoConta divisao = DivideConta(TotalReceber, editpessoas->text().trimmed().toInt());
    if (FCaixa && !FCaixa->ID_COMANDA.trimmed().isEmpty()) {
        try {
            QSqlQuery q(ConsultaBanco::Local());
            ConsultaBanco::Executa(q,
                                   QStringLiteral("select CONFERIDO, NECF, CR, COO from COMANDA_CABECALHO where "
                                                  "TIPO_COMANDA = ? and ID_EMPRESA = ? and ID = ?"),
                                   {FCaixa->TIPOCOMANDA, FCaixa->IDEMPRESACOM.toInt(), FCaixa->ID_COMANDA.toInt()});
            if (q.next()) {
                if (q.value(0).toString() != QLatin1String("S")) {
                    r.Restaurante.Imprimir = true;
                    r.Restaurante.Mesa = FCaixa->ID_COMANDA;
                    r.Restaurante.COO = 0;
                } else {
                    r.Restaurante.ECF = q.value(1).toInt();
                    r.Restaurante.CER = q.value(2).toInt();
                    r.Restaurante.COO = q.value(3).toInt();
                    r.Restaurante.Imprimir = true;
                }
            }
        } catch (const std::exception& e) {
            qCWarning(lcEfetuaPagamento) << "comanda:" << e.what();
        }
    }
    QString senha;
    try {
        QSqlQuery q(ConsultaBanco::Local());
        ConsultaBanco::Executa(q, QStringLiteral("select ID, SENHA_PEDIDO_PDV, SENHA_PEDIDO, SENHA_AUTO from "
                                                 "COMANDA_CONFIGURACAO order by ID"));
        if (q.next()) {
            const int id = q.value(0).toInt();
            const QString pedido = q.value(2).toString().trimmed();
            if (q.value(1).toString() != QLatin1String("N")) {
                int n = pedido.isEmpty() ? 1 : StrToIntDef(pedido, 1);
                if (q.value(3).toString() == QLatin1String("S")) {
                    ++n;
                    QSqlQuery u(ConsultaBanco::Local());
                    ConsultaBanco::Executa(u, QStringLiteral("update COMANDA_CONFIGURACAO set SENHA_PEDIDO = ? where ID = ?"),
                                           {QString::number(n), id});
                }
                senha = QStringLiteral(">>>>>>>>>>>>>>>>>>>>  S E N H A: ") + QString::number(n).rightJustified(5, u'0');
            } else if (!pedido.isEmpty()) {
                senha = QStringLiteral(">>>>>>>>>>>>>>>>>>>> S E N H A: ") +
                        QString::number(StrToIntDef(pedido, 0)).rightJustified(5, u'0');
            }
        }
    } catch (const std::exception& e) {
        qCWarning(lcEfetuaPagamento) << "senha do pedido:" << e.what();
    }
    const QString pessoasParte = (notaManual ? QStringLiteral("\r\r\n\r\r") : QStringLiteral("\r\n\r\r")) +
                                 QStringLiteral("NUMERO DE PESSOAS: ") + QString::number(divisao.Pessoas) +
                                 QStringLiteral("\nTOTAL POR PESSOA: ") + divisao.Texto(QStringLiteral("0.00")) +
                                 CRLF + senha + QStringLiteral("\n\r");
    return pessoasParte + QStringLiteral("\r") + mensagem + CRLF + fim;
}

void TFEfetuaPagamento::ZIVoTEFDComandaECFSubtotaliza(double DescAcre, int& RetornoECF)
{
    Comanda("Subtotaliza", RetornoECF, [&] {
        Currency ajuste = Currency::FromDouble(DescAcre);
        if (TotalDesconto > Currency())
            ajuste -= TotalDesconto;
        else if (TotalAcrescimo > Currency())
            ajuste += TotalAcrescimo;
        ECF().SubtotalizaCupom(ajuste.ToDouble());
    });
}

void TFEfetuaPagamento::ZIVoTEFDComandaECFPagamento(const QString& IndiceECF, double Valor, int& RetornoECF)
{
    Comanda("Pagamento", RetornoECF, [&] {
        // The card's payment stands on the resumed coupon already (registered before the
        // till stopped; the transaction itself was undone at the start-up and approved
        // again): it is not registered a second time.
        const Currency valor = Currency::FromDouble(Valor);
        if (CartaoJaNaImpressora(valor)) {
            FCartoesJaNaImpressora += valor;
            return;
        }
        ECF().EfetuaPagamento(IndiceECF, Valor);
    });
}

void TFEfetuaPagamento::ZIVoTEFDComandaECFAbreVinculado(const QString& COO, const QString& IndiceECF, double Valor,
                                                         int& RetornoECF)
{
    Comanda("AbreVinculado", RetornoECF, [&] { ECF().AbreCupomVinculado(COO, IndiceECF, Valor); });
}

void TFEfetuaPagamento::ZIVoTEFDComandaECFImprimeVia(TZIVoTEFDTipoRelatorio TipoRelatorio, int Via,
                                                      const QStringList& ImagemComprovante, int& RetornoECF)
{
    Q_UNUSED(Via);
    Comanda("ImprimeVia", RetornoECF, [&] {
        const QByteArray texto = CodificaPagina(ImagemComprovante.join(CRLF) + CRLF, cpSistema);
        if (TipoRelatorio == trGerencial)
            ECF().LinhaRelatorioGerencial(texto, 0);
        else
            ECF().LinhaCupomVinculado(texto);
    });
}

void TFEfetuaPagamento::ZIVoTEFDInfoECF(TZIVoTEFDInfoECF Operacao, QString& RetornoECF)
{
    TZIVoECF& ecf = ECF();
    switch (Operacao) {
    case ineSubTotal:
        // A resumed coupon's payments from before this screen count only once a line of
        // this screen claims them: until then the amounts are asked again, and a card
        // undone at the start-up can be approved again for its payment on the coupon.
        RetornoECF = (Currency::FromDouble(ecf.Subtotal()) - Currency::FromDouble(ecf.TotalPago()) + PagoAoAbrirLivre())
                         .ToString();
        break;
    case ineEstadoECF:
        // The stored sale's coupon was closed before the sale was stored.
        if (NaPartida && ConfirmaNaPartida) {
            RetornoECF = QStringLiteral("L");
            break;
        }
        switch (ecf.Estado()) {
        case estLivre: RetornoECF = QStringLiteral("L"); break;
        case estVenda: RetornoECF = QStringLiteral("V"); break;
        case estPagamento: RetornoECF = QStringLiteral("P"); break;
        case estRelatorio: RetornoECF = QStringLiteral("R"); break;
        default: RetornoECF = QStringLiteral("O"); break;
        }
        break;
    case ineTotalAPagar:
        // What the printer was paid, plus the payments of this screen still to be
        // registered there: without them a sale paid in cash alone would never reach
        // the registering of its payments nor the closing of the coupon.
        RetornoECF =
            (Currency::FromDouble(ecf.TotalPago()) - PagoAoAbrirLivre() + PagamentosAplicacao()).ToString();
        break;
    }
}

void TFEfetuaPagamento::ZIVoTEFDObtemDadosVendaTicketCar(int& NumGNF, int& NumCOO, int& NumCNF, int& CodProduto,
                                                         int& IndProdServ, int& IndISS, int& PosTotalizador,
                                                         QString& CodTCS, QString& DescricaoProduto,
                                                         double& QuantProduto, double& VlrDesconto, double& VlrUnitario)
{
    TZIVoECF& ecf = ECF();
    // The printer's general non-fiscal counter (a printer that does not tell it sends 0),
    // the coupon's COO and its fiscal coupon counter.
    try {
        NumGNF = ecf.NumGNF().trimmed().toInt();
    } catch (const std::exception& e) {
        qCWarning(lcEfetuaPagamento) << "TicketCar: GNF da impressora:" << e.what();
    }
    NumCOO = gVendaCabecalho.COO;
    if (NumCOO == 0) {
        try {
            NumCOO = ecf.NumCOO().trimmed().toInt();
        } catch (const std::exception& e) {
            qCWarning(lcEfetuaPagamento) << "TicketCar: COO da impressora:" << e.what();
        }
    }
    NumCNF = gVendaCabecalho.CCF;
    // The item paid: the sale's first item not cancelled (a fleet card pays the fuel of a
    // fueling's sale), with the code it was sold by, its totaliser's position on the
    // printer and whether it is a service taxed by ISS.
    for (const TVendaDetalheVO& i : std::as_const(gListaVendaDetalhe)) {
        if (i.Cancelado == QLatin1String("S"))
            continue;
        const QString totalizador = i.TotalizadorParcial.trimmed();
        const bool iss = totalizador.size() == 7 && totalizador.at(2) == u'S';
        CodProduto = i.IdProduto;
        IndProdServ = iss ? 1 : 0;
        IndISS = iss ? 1 : 0;
        PosTotalizador = totalizador.size() == 7 ? totalizador.left(2).toInt() : 0;
        CodTCS = i.GTIN;
        DescricaoProduto = i.DescricaoPDV;
        QuantProduto = i.Quantidade;
        VlrDesconto = i.Desconto.ToDouble();
        VlrUnitario = i.ValorUnitario.ToDouble();
        break;
    }
}

void TFEfetuaPagamento::ZIVoTEFDExibeMsg(TZIVoTEFDOperacaoMensagem Operacao, const QString& Mensagem, int& AModalResult)
{
    switch (Operacao) {
    case opmOK:
        AModalResult = Dialogs::Mensagem(Mensagem, Dialogs::TituloInformacao, Dialogs::icInformacao, Dialogs::btOK);
        break;
    case opmYesNo: {
        TZIVoECF& ecf = ECF();
        if (!ecf.Ativo()) {
            try {
                UECF::ConfiguraImpressora();
                ecf.Ativar();
            } catch (const std::exception& e) {
                qCWarning(lcEfetuaPagamento) << "ativação do ECF:" << e.what();
            }
            try {
                ecf.CarregaAliquotas();
                ecf.CarregaFormasPagamento();
            } catch (const std::exception& e) {
                qCWarning(lcEfetuaPagamento) << "tabelas do ECF:" << e.what();
            }
        }
        AModalResult = Dialogs::Mensagem(Mensagem, Dialogs::TituloPergunta, Dialogs::icPergunta, Dialogs::btYesNo);
        break;
    }
    case opmExibirMsgOperador:
    case opmRemoverMsgOperador:
    case opmExibirMsgCliente:
    case opmRemoverMsgCliente:
        MensagemCaixa(Mensagem);
        break;
    case opmDestaqueVia: {
        const QString anterior = FCaixa ? FCaixa->labelMensagens->text() : QString();
        for (int resta = 3000; resta > 0; resta -= 200) {
            MensagemCaixa(Mensagem + QStringLiteral(" ") + QString::number((resta + 999) / 1000));
            QCoreApplication::processEvents();
            Dorme(200);
        }
        MensagemCaixa(anterior);
        break;
    }
    }
    if (AModalResult == Dialogs::mrNo &&
        Mensagem == QStringLiteral("Gostaria de continuar a transação com outra(s) forma(s) de pagamento ?"))
        CupomCanceladoPeloTEF = true;
    QCoreApplication::processEvents();
}

void TFEfetuaPagamento::ZIVoTEFDAguardaResp(const QString& Arquivo, int SegundosTimeOut, bool& Interromper)
{
    const TZIVoTEFDTipo gp = ZIVoTEFD->GPAtual();
    if (gp != gpCliSiTef && gp != gpVeSPague) {
        MensagemCaixa(QStringLiteral("Aguardando: ") + Arquivo + QStringLiteral(" ") + QString::number(SegundosTimeOut));
    } else if (Arquivo == QLatin1String("23")) {
        if (ZIVoTEFD->TecladoBloqueado())
            ZIVoTEFD->BloquearMouseTeclado(false);
        MensagemCaixa(QStringLiteral("Tecle \"ESC\" para cancelar."));
    }
    QCoreApplication::processEvents();
    // Esc pressed during the wait asks the component to stop waiting.
    if (FInterromper) {
        FInterromper = false;
        Interromper = true;
    }
}

void TFEfetuaPagamento::ZIVoTEFDBloqueiaMouseTeclado(bool Bloqueia, bool& Tratado)
{
    // The sale screen's own controls, not the windows it owns (this screen among them).
    if (FCaixa)
        for (QWidget* w : FCaixa->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isWindow())
                w->setEnabled(!Bloqueia);
    Tratado = false;
}

void TFEfetuaPagamento::ZIVoTEFDRestauraFocoAplicacao(bool& Tratado)
{
    TrazAplicacaoFrente();
    Tratado = false;
}

void TFEfetuaPagamento::ZIVoTEFDAntesCancelarTransacao(TZIVoTEFDResp* RespostaPendente)
{
    try {
        TZIVoECF& ecf = ECF();
        switch (ecf.Estado()) {
        case estVenda:
        case estPagamento:
            // At the start-up the coupon is the interrupted sale's, which is resumed after
            // this: the card is undone and the coupon left open to be paid again.
            if (NaPartida)
                break;
            UECF::EcfCancelaCupom();
            CupomCancelado = true;
            break;
        case estLivre: {
            // At the start-up, the interrupted sale's coupon closed on the printer (its
            // card's linked receipt may follow it) with the card not confirmed: the card is
            // undone, so the coupon that counts it as paid is cancelled and the start-up
            // sells the sale again on a new coupon, to be paid again.
            if (!NaPartida)
                break;
            const std::optional<TVendaCabecalhoVO> venda = TVendaController::RetornaCabecalhoDaUltimaVenda();
            const int coo = ecf.NumCupom().toInt();
            const bool cartao = RespostaPendente && RespostaPendente->Header() == QLatin1String("CRT");
            if (FCupomMantido) {
                // The coupon was found kept for an earlier card of it.
                ZIVoTEFD->SetManterTransacao(cartao);
                break;
            }
            if (venda && venda->StatusVenda == QLatin1String("A") && venda->COO > 0 &&
                (coo == venda->COO || coo == venda->COO + 1)) {
                try {
                    UECF::EcfCancelaCupom();
                    CupomCancelado = true;
                } catch (const std::exception&) {
                    // The printer keeps the coupon, which counts the card paid: the card
                    // is confirmed, and the resumed sale is stored with it.
                    if (cartao && UECF::CupomDaVendaFechado()) {
                        qCWarning(lcEfetuaPagamento) << "AntesCancelarTransacao: o cupom" << coo
                                                     << "não foi cancelado; cartão" << RespostaPendente->NSU()
                                                     << "confirmado";
                        FCupomMantido = true;
                        ZIVoTEFD->SetManterTransacao(true);
                        Dialogs::Informacao(QStringLiteral("Não foi possível cancelar o cupom fiscal: a venda permanece "
                                                           "finalizada e o cartão foi confirmado, sem os comprovantes."));
                    }
                    throw;
                }
            }
            break;
        }
        case estRelatorio:
            gHoraUltimoRelatorio = FormatDateTime(QStringLiteral("hh:nn:ss"), ecf.DataHora());
            ecf.FechaRelatorio();
            UPAF::GravaDocumentoR06(QStringLiteral("CC"), QStringLiteral("S"));
            break;
        case estBloqueada:
        case estRequerZ:
        case estRequerX:
        case estNaoFiscal:
            ecf.CorrigeEstadoErro(false);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        qCWarning(lcEfetuaPagamento) << "AntesCancelarTransacao:" << e.what();
    }
}
