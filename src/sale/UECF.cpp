#include "UECF.h"

#include "ArquivosDoPrograma.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ImpressoraController.h"
#include "OperacaoPendente.h"
#include "RegistroRController.h"
#include "Relogio.h"
#include "UDataModule.h"
#include "UIntegrador.h"
#include "UPAF.h"
#include "VendaController.h"
#include "VendaVO.h"
#include "ZIVoDevice.h"
#include "ZIVoECF.h"
#include "ZIVoECFNaoFiscal.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>

namespace UECF {

TZIVoECFModelo ModeloPorNome(const QString& Nome)
{
    for (int i = ecfNenhum; i <= ecfECFVirtual; ++i)
        if (NomeEnum(TZIVoECFModelo(i)) == Nome)
            return TZIVoECFModelo(i);
    return ecfNenhum;
}

QString ModeloRecusado(const QString& Nome, bool ComVirtual)
{
    const QString nome = Nome.trimmed();
    const TZIVoECFModelo modelo = ModeloPorNome(nome);
    const QString escolha =
        QStringLiteral(" Escolha o modelo da impressora fiscal da loja (ou ecfNaoFiscal, o emulador em "
                       "impressora comum) no cadastro da impressora.");
    // No name at all (no configuration read) is no choice to refuse: the printer stays
    // without a model and does not start.
    if (nome.isEmpty())
        return QString();
    if (modelo == ecfNenhum && nome != NomeEnum(ecfNenhum))
        return QStringLiteral("Modelo de impressora fiscal desconhecido: \"%1\".").arg(nome) + escolha;
    if (modelo == ecfNenhum)
        return QStringLiteral("Nenhum modelo de impressora fiscal escolhido (ecfNenhum).") + escolha;
    if (modelo == ecfECFVirtual && !ComVirtual)
        return QStringLiteral("O modelo de impressora fiscal \"ecfECFVirtual\" não é suportado por este programa: "
                              "ele não tem impressora virtual.") +
               escolha;
    return QString();
}

namespace {

Q_LOGGING_CATEGORY(lcECF, "pdv.ecf")

}  // namespace

void ConfiguraImpressora()
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    const QString recusa = ModeloRecusado(gConfiguracao.ModeloImpressora, ecf.ECFVirtual() != nullptr);
    if (!recusa.isEmpty()) {
        // Nothing of a previous model stays in use.
        ecf.SetModelo(ecfNenhum);
        throw Exception(recusa);
    }
    ecf.SetModelo(ModeloPorNome(gConfiguracao.ModeloImpressora.trimmed()));
    // The emulator's memory is set up with a new printer (the first run): a state file
    // missing here is a memory lost, never the start of a new one.
    // Its files without the chain are refused for a printer the database knows chained.
    if (auto* emulador = dynamic_cast<TZIVoECFNaoFiscal*>(ecf.ECF())) {
        emulador->SetPermiteNovaMemoria(false);
        const std::optional<QMap<QString, QDateTime>> encadeadas = TImpressoraController::FitasEncadeadas();
        if (!encadeadas)
            qCWarning(lcECF) << "impressoras com a memória de fita detalhe encadeada não lidas do banco de dados";
        emulador->SetFitasEncadeadas(encadeadas.value_or(QMap<QString, QDateTime>()));
    }
    // A port stored before it was judged on what it opens (or written into the
    // configuration by other means) never reaches the program's own files nor any file
    // taken for a device.
    if (const QString recusa = ArquivosDoPrograma::RecusaPortaGravada(gConfiguracao.PortaECF); !recusa.isEmpty()) {
        ecf.SetModelo(ecfNenhum);
        throw Exception(QStringLiteral("Impressora fiscal: %1.").arg(recusa));
    }
    ecf.SetPorta(gConfiguracao.PortaECF);
    ecf.SetTimeOut(gConfiguracao.TimeOutECF);
    ecf.SetIntervaloAposComando(gConfiguracao.IntervaloECF);
    if (gConfiguracao.BitsPorSegundo > 0)
        ecf.Device()->SetBaud(gConfiguracao.BitsPorSegundo);
    // Every configuration of the printer (also one made again after a failure) keeps it.
    if (gConfiguracao.ARREDONDAQTDE == QLatin1String("SIM"))
        ecf.SetArredondaItemMFD(true);
}

void NotaMemoriaEncadeada()
{
    auto* emulador = FDataModule ? dynamic_cast<TZIVoECFNaoFiscal*>(FDataModule->ZIVoECF->ECF()) : nullptr;
    if (!emulador || !emulador->Ativo())
        return;
    const QString serie = emulador->NumSerie().trimmed().toUpper();
    if (serie.isEmpty() || emulador->FitasEncadeadas().contains(serie))
        return;
    int coo = 0;
    try {
        coo = emulador->NumCupom().trimmed().toInt();
    } catch (const std::exception& E) {
        qCWarning(lcECF) << "COO da impressora:" << E.what();
    }
    const QDateTime agora = Agora();
    if (!TImpressoraController::RegistraFitaEncadeada(serie, agora, coo))
        return;
    QMap<QString, QDateTime> encadeadas = emulador->FitasEncadeadas();
    encadeadas.insert(serie, agora);
    emulador->SetFitasEncadeadas(encadeadas);
    qCInfo(lcECF).noquote() << QStringLiteral("memória de fita detalhe da impressora %1 encadeada desde o COO %2").arg(serie).arg(coo);
}

namespace {

TZIVoECF& ECF()
{
    if (!FDataModule)
        throw Exception(QStringLiteral("sem módulo de dados"));
    return *FDataModule->ZIVoECF;
}

// Runs the printer operation; when it raises, shows Mensagem and aborts silently.
template <class F>
void Executa(const char* Mensagem, F&& Operacao)
{
    try {
        Operacao(ECF());
    } catch (const std::exception& e) {
        qCWarning(lcECF) << Mensagem << e.what();
        Dialogs::Informacao(QString::fromUtf8(Mensagem));
        Abort();
    }
}

QByteArray Texto(const QString& Valor) { return CodificaPagina(Valor, cpSistema); }

// A table name of the program's own lists: letters, digits and "_" only.
bool NomeDeTabela(const QString& Tabela)
{
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return nome.match(Tabela).hasMatch();
}

bool AtualizaTabela(bool Balcao, const QString& Tabela, const char* Coluna, int Valor)
{
    if (!NomeDeTabela(Tabela))
        return false;
    try {
        QSqlQuery q(Balcao ? ConsultaBanco::Balcao() : ConsultaBanco::Local());
        ConsultaBanco::Executa(
            q, QStringLiteral("update %1 set %2 = ? where ID > 0").arg(Tabela, QLatin1String(Coluna)), {Valor});
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcECF) << "AtualizaTabela" << Tabela << e.what();
        return false;
    }
}

}  // namespace

const QString EstadosECF[10] = {
    QStringLiteral("Não Inicializada"), QStringLiteral("Desconhecido"), QStringLiteral("Livre"),
    QStringLiteral("Venda"),            QStringLiteral("Pagamento"),    QStringLiteral("Relatório"),
    QStringLiteral("Bloqueada"),        QStringLiteral("Requer Z"),     QStringLiteral("Requer X"),
    QStringLiteral("Nao Fiscal")};

void EcfAbreCupom(const QString& Documento, const QString& Nome, const QString& Endereco)
{
    if (!ImpressoraConferida())
        Abort();
    Executa("Falha ao Abrir o Cupom! Verifique a impressora e tente novamente!",
            [&](TZIVoECF& ecf) { ecf.AbreCupom(Documento, Nome, Endereco, false); });
}

void VendeItemNaImpressora(TZIVoECF& Ecf, const TVendaDetalheVO& Item)
{
    // The item's own discount (or surcharge) in value: the printer charges its total.
    const bool acrescimo = Item.Desconto <= Currency() && Item.Acrescimo > Currency();
    const Currency ajuste = acrescimo ? Item.Acrescimo : std::max(Item.Desconto, Currency());
    Ecf.VendeItem(Item.GTIN, Item.DescricaoPDV, Item.ECFICMS, Item.Quantidade, Item.ValorUnitario.ToDouble(),
                  ajuste.ToDouble(), Item.UnidadeProduto, ajuste > Currency() ? QStringLiteral("$") : QStringLiteral("%"),
                  acrescimo ? QStringLiteral("A") : QStringLiteral("D"), -1);
}

void EcfVendeItem(const TVendaDetalheVO& Item)
{
    Executa("Falha ao Registrar Item!", [&](TZIVoECF& ecf) { VendeItemNaImpressora(ecf, Item); });
}

void EcfCancelaItem(int Item)
{
    Executa("Falha no Cancelamento do Ítem!", [&](TZIVoECF& ecf) { ecf.CancelaItemVendido(Item); });
}

void EcfFechaCupom(const QString& Observacao)
{
    // The open sale's coupon closed under a note (see OperacaoPendente): a till stopped
    // before the sale was stored finds the coupon closed as a sale at the next start even
    // on a printer that cannot tell the kind of its last document.
    std::optional<OperacaoPendente::TOperacao> nota;
    if (gVendaCabecalho.Id > 0) {
        try {
            TZIVoECF& ecf = *FDataModule->ZIVoECF;
            if (ecf.Estado() == estPagamento)
                nota = OperacaoPendente::TOperacao{OperacaoPendente::TTipo::FechaCupom, gVendaCabecalho.Id, 0, 0,
                                                   ecf.NumCFC(), ecf.NumCupom()};
        } catch (const std::exception& e) {
            qCWarning(lcECF) << "EcfFechaCupom:" << e.what();
        }
    }
    OperacaoPendente::Executa(nota, [&] {
        Executa("Falha ao Fechar o Cupom!", [&](TZIVoECF& ecf) { ecf.FechaCupom(Texto(Observacao), 0); });
    });
    // A printer that takes the command and keeps the coupon open has not closed it: no
    // road (the payment screen, the day end's coupons, an ordering program's) stores it paid.
    if (ECF().Estado() != estLivre)
        throw Exception(QStringLiteral("A impressora fiscal não fechou o cupom"));
}

bool CupomDaVendaFechado()
{
    try {
        const std::optional<TVendaCabecalhoVO> venda = TVendaController::RetornaCabecalhoDaUltimaVenda();
        if (!venda || venda->COO <= 0)
            return false;
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        // A coupon still taking items or payments is not closed, whatever document the
        // printer names as its last.
        if (ecf.Estado() != estLivre)
            return false;
        // A model without the CCF counter (no text; the sale kept 0) tells by the COO alone.
        const QString textoCcf = ecf.NumCCF().trimmed();
        bool ok = textoCcf.isEmpty() && venda->CCF == 0;
        const int ccf = ok ? 0 : textoCcf.toInt(&ok);
        const int coo = ecf.NumCupom().toInt();
        if ((coo != venda->COO && coo != venda->COO + 1) || !ok || ccf != venda->CCF)
            return false;
        const TZIVoECFTipoDocumento ultimo = ecf.TipoUltimoDocumento();
        if (coo == venda->COO)
            // A printer that cannot tell: the close noted before the command, and no coupon
            // cancelled since.
            return ultimo == docCF ||
                   (ultimo == docNenhum && OperacaoPendente::JaFeita(OperacaoPendente::TTipo::FechaCupom, venda->Id, 0));
        // One document after the coupon: its card's linked receipt. A printer that cannot
        // tell shows the close noted on the coupon's COO and its count of cancelled coupons
        // unchanged (a cancellation also takes the next COO).
        if (ultimo == docCCD)
            return true;
        const std::optional<OperacaoPendente::TOperacao> nota = OperacaoPendente::Le();
        if (ultimo != docNenhum || !nota || nota->Tipo != OperacaoPendente::TTipo::FechaCupom ||
            nota->Id != venda->Id || nota->Cancelados.toInt() != venda->COO || ecf.Estado() != estLivre)
            return false;
        bool antes = false, agora = false;
        const qint64 cancelados = nota->Referencia.toLongLong(&antes);
        return ecf.NumCFC().toLongLong(&agora) == cancelados && antes && agora;
    } catch (const std::exception& e) {
        qCWarning(lcECF) << "CupomDaVendaFechado:" << e.what();
        return false;
    }
}

QString SubtotalDivergente(Currency Itens, std::optional<Currency> Total)
{
    try {
        TZIVoECF& ecf = ECF();
        const TZIVoECFEstado estado = ecf.Estado();
        if (estado != estVenda && (estado != estPagamento || !Total))
            return QString();
        const Currency esperado = estado == estVenda ? Itens : *Total;
        const Currency subtotal = ArredondaDecimais(Currency::FromDouble(ecf.Subtotal()), 2, raMeioPar);
        // A printer that keeps no subtotal answers 0.
        if (subtotal == Currency() || subtotal == ArredondaDecimais(esperado, 2, raMeioPar))
            return QString();
        const QString mensagem = QStringLiteral("O subtotal da impressora fiscal (R$ %1) não confere com o da venda "
                                                "(R$ %2).")
                                     .arg(FormatCurr(QStringLiteral("#,##0.00"), subtotal),
                                          FormatCurr(QStringLiteral("#,##0.00"), esperado));
        qCWarning(lcECF).noquote() << mensagem;
        return mensagem;
    } catch (const std::exception& e) {
        qCWarning(lcECF) << "SubtotalDivergente:" << e.what();
        return QString();
    }
}

// A fuel station's fuelings of the cancelled coupon are given back by the record of the
// sale's cancellation (TVendaController), in its transaction, with their bookings undone.
void EcfCancelaCupom()
{
    Executa("Falha ao Cancelar Cupom! Verifique a impressora e tente novamente!", [&](TZIVoECF& ecf) {
        ecf.CancelaCupom();
        const QString coo = ecf.NumCupom().trimmed();
        bool ok = false;
        coo.toInt(&ok);
        if (!ok)
            throw Exception(QStringLiteral("'%1' não é um número de cupom válido").arg(coo));
    });
}

void EcfSuprimento(const QString& Observacao, double Valor)
{
    if (!ImpressoraConferida())
        Abort();
    Executa("Falha ao Registrar o Suprimento de Caixa! Verifique a impressora e tente novamente!", [&](TZIVoECF& ecf) {
        ecf.Suprimento(Valor, Texto(Observacao), QStringLiteral("SUPRIMENTO"), QStringLiteral("DINHEIRO"));
        gHoraUltimoRelatorio = FormatDateTime(QStringLiteral("hh:nn:ss"), ecf.DataHora().addSecs(-2));
    });
}

void EcfQuitacao(const QString& Descricao, double Valor)
{
    if (!ImpressoraConferida())
        Abort();
    Executa("Falha ao Registrar o Suprimento de Caixa! Verifique a impressora e tente novamente!", [&](TZIVoECF& ecf) {
        ecf.Suprimento(Valor, QByteArrayLiteral("QUITACAO"), Descricao, QStringLiteral("DINHEIRO"));
    });
}

void EcfSangria(const QString& Observacao, double Valor)
{
    if (!ImpressoraConferida())
        Abort();
    Executa("Falha ao Registrar a Sangria de Caixa! Verifique a impressora e tente novamente!", [&](TZIVoECF& ecf) {
        ecf.Sangria(Valor, Texto(Observacao), QStringLiteral("SANGRIA"), QStringLiteral("DINHEIRO"));
        gHoraUltimoRelatorio = FormatDateTime(QStringLiteral("hh:nn:ss"), ecf.DataHora());
    });
}

QString MensagemLeituraXDiaEncerrado()
{
    return QStringLiteral("A Leitura X não pode ser emitida: a Redução Z de hoje já foi emitida e a impressora fiscal "
                          "fica bloqueada até a meia-noite.\rLeituras e vendas recomeçam em %1.")
        .arg(Hoje().addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
}

void EcfLeituraX()
{
    if (!ImpressoraConferida())
        return;
    try {
        ECF().LeituraX();
    } catch (const std::exception& e) {
        qCWarning(lcECF) << "LeituraX" << e.what();
        // Refused because today's Z closed the day, not because the printer is off.
        if (DiaEncerrado()) {
            Dialogs::Informacao(MensagemLeituraXDiaEncerrado());
            return;
        }
        Dialogs::Informacao(QStringLiteral("Falha ao Realizar a Leitura X! Verifique a impressora e tente novamente!"));
        Dialogs::Informacao(QStringLiteral("Impressora Bloqueada ou Desligada  ou  Sem Papel  ou Fora de Linha!\r"
                                           "Caso a Impressora esteja ligada, com Papel e Em Linha\r"
                                           "Verifique se os cabos  estão  devidamente  conectados."));
    }
}

bool EcfEstadoValido(int Modo)
{
    if (!gImpressoraRecusada.isEmpty()) {
        Dialogs::Erro(gImpressoraRecusada);
        return false;
    }
    const int estado = int(ECF().Estado());
    const QString nome = estado >= 0 && estado < 10 ? EstadosECF[estado] : QString();
    if (estado != estNaoInicializada && estado != estDesconhecido && estado != estBloqueada)
        return true;
    QString texto;
    if (Modo == 1)
        texto = QStringLiteral("Estado da Impressora: ") + nome + QStringLiteral(".");
    else if (Modo == 2)
        texto = QStringLiteral("Não é possível iniciar o movimento pois o estado da impressora é: ") + nome +
                QStringLiteral(".");
    Dialogs::Erro(texto);
    return false;
}

void EcfLeituraMemoriaFiscalMes()
{
    TZIVoECF& ecf = ECF();
    const QDate hoje = ecf.DataHora().date();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    const QDate ultimo(hoje.year(), hoje.month(), hoje.daysInMonth());
    const QString formato = QStringLiteral("dd/MM/yyyy");
    if (TRegistroRController::TotalR02(primeiro.toString(formato), ultimo.toString(formato)) == 1)
        ecf.LeituraMemoriaFiscal(QDateTime(primeiro, QTime(0, 0)), QDateTime(ultimo, QTime(0, 0)), true);
}

void BaixaEstoqueVendas()
{
    if (gConfiguracao.UsaIntegracao != 1)
        return;
    // What the back office could not lower, said to the manager at the end.
    QStringList naoBaixadas;
    bool haVendas = false;
    try {
        // The sale screen stores its items with no TRANSFERIDO: not transferred yet, as "N".
        QSqlQuery q(ConsultaBanco::Local());
        ConsultaBanco::Executa(q,
                               QStringLiteral("select C.ID, coalesce(C.SERIE_ECF, ''), C.COO, D.ID, D.ID_ECF_PRODUTO, "
                                              "D.QUANTIDADE, P.DESCRICAO_PDV from ECF_VENDA_DETALHE D join "
                                              "ECF_VENDA_CABECALHO C on C.ID = D.ID_ECF_VENDA_CABECALHO left join PRODUTO P "
                                              "on P.ID = D.ID_ECF_PRODUTO where C.STATUS_VENDA = 'F' and "
                                              "coalesce(D.TRANSFERIDO, 'N') = 'N' and D.CANCELADO = 'N' order by C.ID, D.ID"));
        struct TBaixa {
            int Id;
            int Produto;
            double Quantidade;
            QString Descricao;
        };
        struct TVendaBaixa {
            int Id;
            QString Serie;
            QVariant Coo;
            QList<TBaixa> Itens;
        };
        QList<TVendaBaixa> vendas;
        while (q.next()) {
            if (vendas.isEmpty() || vendas.last().Id != q.value(0).toInt())
                vendas << TVendaBaixa{q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2), {}};
            vendas.last().Itens << TBaixa{q.value(3).toInt(), q.value(4).toInt(), q.value(5).toDouble(),
                                          q.value(6).toString().trimmed()};
        }
        q.finish();
        haVendas = !vendas.isEmpty();
        if (!haVendas)
            return;
        const QString terminal = TParamIntegracao().NumeroECF();
        QSqlDatabase balcao = ConsultaBanco::Balcao();
        const bool marcas = CopiaParaRetaguarda::TemMarcas(balcao);
        for (const TVendaBaixa& v : vendas) {
            // A sale's items, their components and its mark change together or not at all:
            // a sale lowered before a stop (its mark in the back office) is not lowered
            // again, and one with an item that could not be lowered waits for the next pass.
            const CopiaParaRetaguarda::TDocumento documento{terminal, v.Serie, CopiaParaRetaguarda::Estoque,
                                                             CopiaParaRetaguarda::ChaveNumerada(v.Coo, v.Id), v.Coo, v.Id};
            QStringList produtos;
            const bool baixada = CopiaParaRetaguarda::UmaVez(balcao, marcas, documento, [&] {
                bool baixou = true;
                produtos.clear();
                for (const TBaixa& b : v.Itens) {
                    const bool item = UPAF::BaixaFichaTecnica(b.Produto, -b.Quantidade) &&
                                      UPAF::ParametrosBaixaInsumo(b.Produto, -b.Quantidade);
                    const QString produto = (QString::number(b.Produto) + u' ' + b.Descricao).trimmed();
                    if (!item && !produtos.contains(produto))
                        produtos << produto;
                    baixou = item && baixou;
                    QCoreApplication::processEvents();
                }
                if (!baixou)
                    qCWarning(lcECF) << "BaixaEstoqueVendas: venda" << v.Id << "não baixada";
                return baixou;
            });
            if (!baixada) {
                naoBaixadas << QStringLiteral("Venda %1%2: produto %3")
                                   .arg(v.Id)
                                   .arg(v.Coo.isNull() ? QString() : QStringLiteral(" (COO %1)").arg(v.Coo.toString()),
                                        produtos.join(QStringLiteral(", ")));
                continue;
            }
            ConsultaBanco::TTransacao local(ConsultaBanco::Local());
            for (const TBaixa& b : v.Itens)
                ConsultaBanco::Executa(
                    q, QStringLiteral("update ECF_VENDA_DETALHE set TRANSFERIDO = 'S', HASH_INCREMENTO = -1 where ID = ?"),
                    {b.Id});
            local.Confirma();
        }
    } catch (const std::exception& e) {
        qCWarning(lcECF) << "BaixaEstoqueVendas" << e.what();
        if (haVendas)
            naoBaixadas << QStringLiteral("Erro: %1").arg(QString::fromUtf8(e.what()));
    }
    if (naoBaixadas.isEmpty())
        return;
    // The manager learns it at the day end, not only the log: the stock lowering is
    // tried again at the next Redução Z.
    constexpr int kLinhas = 10;
    QStringList linhas = naoBaixadas.mid(0, kLinhas);
    if (naoBaixadas.size() > kLinhas)
        linhas << QStringLiteral("e mais %1 venda(s)").arg(naoBaixadas.size() - kLinhas);
    Dialogs::Informacao(QStringLiteral("O estoque destas vendas não foi baixado na retaguarda:\n") +
                        linhas.join(u'\n') +
                        QStringLiteral("\nCada produto vendido precisa do seu registro na retaguarda (PRODUTO com o mesmo "
                                       "ID). A baixa será tentada outra vez na próxima Redução Z."));
}

void GravaArquivoTexto(const QString& Arquivo, const QString& Linha)
{
    QFile f(CaminhoLocal(Arquivo));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFOpenError(QStringLiteral("Não foi possível criar o arquivo %1").arg(Arquivo));
    const QByteArray bytes = CodificaPagina(Linha, cpSistema) + "\r\n";
    if (f.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(Arquivo));
}

bool AtualizaUsuarioTabela(const QString& Tabela)
{
    return AtualizaTabela(false, Tabela, "USUARIO", 3);
}

bool AtualizaHashIncrementoTabela(const QString& Tabela)
{
    return AtualizaTabela(false, Tabela, "HASH_INCREMENTO", -1);
}

bool AtualizaHashIncrementoBalcao(const QString& Tabela)
{
    return AtualizaTabela(true, Tabela, "HASH_INCREMENTO", -1);
}

}  // namespace UECF
