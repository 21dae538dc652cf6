// The sale screen's timers: clock, marketing pictures, the external sale file and the
// restaurant tabs waiting to become coupons, the automatic day-end and coupon file,
// the integration countdown and the back-office load poll; with the small routines
// that keep R02 and the fuel totals in step around a Redução Z and the report of the
// open tables.
#include "UCaixa.h"

#include "AbastecimentoController.h"
#include "Aplicacao.h"
#include "ArquivoCompartilhado.h"
#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "MovimentoVO.h"
#include "PreVendaController.h"
#include "Relogio.h"
#include "TabelaMemoria.h"
#include "Textos.h"
#include "UCargaPDV.h"
#include "UDataModule.h"
#include "UECF.h"
#include "UIntegrador.h"
#include "UMenuFiscal.h"
#include "UPAF.h"
#include "ZIVoECF.h"

#include <algorithm>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QPixmap>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

Q_LOGGING_CATEGORY(lcTimers, "pdv.caixa.timers")

TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }

// Starts the timer again when the scope ends, however it ends.
struct TReiniciaTimer {
    QTimer* Timer;
    ~TReiniciaTimer() { Timer->start(); }
};

QString Campo(const QString& Linha, int Inicio, int Tamanho) { return Linha.mid(Inicio - 1, Tamanho); }

const QString cVendaExterna = QStringLiteral("vitem.txt");

}  // namespace

void TFCaixa::TimerHORATimer() { Label1->setText(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Agora())); }

void TFCaixa::Timer1Timer()
{
    if (gEstadoTerminal != 0)
        return;
    const QString n = QString::number(QRandomGenerator::global()->bounded(1, 6));
    QString arquivo = gConfiguracao.CaminhoImagensMarketing + n + QStringLiteral(".jpg");
    if (!QFileInfo(CaminhoLocal(arquivo)).isFile())
        arquivo = QStringLiteral("imgMarketing\\") + n + QStringLiteral(".jpg");
    // A picture that is missing is simply not shown.
    if (!QFileInfo(CaminhoLocal(arquivo)).isFile())
        return;
    imageProduto->setProperty("arquivo", arquivo);
    imageProduto->setPixmap(QPixmap(CaminhoLocal(arquivo)));
}

void TFCaixa::Timer3Timer()
{
    const TOcupado ocupado(*this);
    // A modal screen opened below runs its own event loop, in which this timer fires again.
    static bool emExecucao = false;
    if (emExecucao)
        return;
    emExecucao = true;
    struct TFim {
        ~TFim() { emExecucao = false; }
    } fim;
    if (gEstadoTerminal == 0 && QFileInfo(CaminhoLocal(cVendaExterna)).isFile())
        LeVendaExterna();
    if (gRamoEmpresa == 2 && gEstadoTerminal == 0)
        LeComandaCupom();
}

namespace {

// The external sale file as read, every line checked.
struct TVendaExterna {
    QList<std::pair<QString, QString>> Itens;       // code, quantity as typed ("1,5")
    QList<std::pair<QString, QString>> Pagamentos;  // payment type, value
    std::optional<QString> CpfCnpj, Nome;
    std::optional<Currency> Desconto, Acrescimo;
};

// Reads the lines of the file; Motivo tells why an item (code, quantity) cannot be sold.
// Empty, with Venda filled, when every line is good; otherwise the first bad line's
// number and reason.
QString LeVendaExterna(const QByteArray& Bytes, TVendaExterna& Venda,
                       const std::function<QString(const QString&, const QString&)>& Motivo)
{
    QStringList linhas = DecodificaPagina(Bytes, cpSistema).split(u'\n');
    for (int n = 0; n < linhas.size(); ++n) {
        QString l = linhas[n];
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (l.isEmpty())
            continue;
        const QString linha = QStringLiteral("linha %1: ").arg(n + 1);
        switch (l.at(0).unicode()) {
        case 'I': {
            // The quantity is read as the operator's typing is, within the same bounds and decimals.
            const QString quantidade = Campo(l, 22, 7);
            if (!TFCaixa::QuantidadeValida(quantidade, true))
                return linha + QStringLiteral("quantidade inválida (%1)").arg(quantidade.trimmed());
            const QString codigo = Trim(Campo(l, 2, 20));
            const QString typed = DecimalDigitado(quantidade).replace(u'.', u',');
            if (const QString motivo = Motivo(codigo, typed); !motivo.isEmpty())
                return linha + QStringLiteral("item %1: %2").arg(codigo, motivo);
            Venda.Itens << std::pair{codigo, typed};
            break;
        }
        case 'C':
            Venda.CpfCnpj = Trim(Campo(l, 2, 20));
            break;
        case 'N':
            Venda.Nome = Trim(Campo(l, 2, 50));
            break;
        case 'P': {
            const QString forma = Trim(Campo(l, 19, 20)), valor = Trim(Campo(l, 4, 15));
            Currency v;
            if (forma.isEmpty())
                return linha + QStringLiteral("pagamento sem forma de pagamento");
            if (!TryMoedaDigitada(valor, v) || v <= Currency())
                return linha + QStringLiteral("valor de pagamento inválido (%1)").arg(valor);
            Venda.Pagamentos << std::pair{forma, valor};
            break;
        }
        case 'D':
        case 'A': {
            const bool desconto = l.at(0) == u'D';
            const QString valor = Campo(l, 2, 15);
            Currency v;
            if (!TryMoedaDigitada(valor, v))
                return linha + QStringLiteral("valor de %1 inválido (%2)")
                                   .arg(desconto ? QStringLiteral("desconto") : QStringLiteral("acréscimo"), valor.trimmed());
            // A negative discount would be a surcharge (and the other way round).
            if (v < Currency())
                return linha + QStringLiteral("%1 negativo (%2)")
                                   .arg(desconto ? QStringLiteral("desconto") : QStringLiteral("acréscimo"), valor.trimmed());
            (desconto ? Venda.Desconto : Venda.Acrescimo) = v;
            break;
        }
        default:
            break;
        }
    }
    return QString();
}

}  // namespace

void TFCaixa::LeVendaExterna(int Pular, bool Fechamento)
{
    // A new file is read and checked whole before it is taken; a resumed sale reads the
    // copy it took.
    const QString arquivo = CargaDaVenda::ArquivoVendaExterna();
    const QString novo = CaminhoLocal(cVendaExterna);
    QByteArray bytes;
    {
        QFile f(Fechamento ? novo : arquivo);
        if (!f.open(QIODevice::ReadOnly)) {
            qCWarning(lcTimers).noquote() << "Não foi possível abrir o arquivo" << f.fileName();
            return;
        }
        bytes = f.readAll();
    }
    const QByteArray marca = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    // A file refused before waits, untouched, until it is replaced.
    if (Fechamento && marca == FVendaExternaRecusada)
        return;
    TVendaExterna venda;
    const QString recusa =
        ::LeVendaExterna(bytes, venda, [this](const QString& C, const QString& Q) { return MotivoDoCodigo(C, Q); });
    if (!recusa.isEmpty()) {
        const QString mensagem = QStringLiteral("Arquivo de venda externa (%1) recusado: %2.\n").arg(cVendaExterna, recusa) +
                                 (Fechamento ? QStringLiteral("Nada foi vendido; o arquivo foi mantido para conferência.")
                                             : QStringLiteral("O restante da venda não foi vendido."));
        if (Fechamento)
            FVendaExternaRecusada = marca;
        RecusaCarga(mensagem);
        return;
    }
    FVendaExternaRecusada.clear();
    if (Fechamento) {
        // Taken for the sale before its first line is sold: the timer never sees it again.
        QFile::remove(arquivo);
        if (!QFile::rename(novo, arquivo)) {
            qCWarning(lcTimers) << "vitem.txt não pôde ser tomado para a venda";
            return;
        }
        SincronizaPasta(arquivo);
        FCarga = CargaDaVenda::TCarga();
        FCarga->Tipo = CargaDaVenda::TTipo::VendaExterna;
    }
    TTabelaMemoria* itens = FDataModule->temporaria;
    TTabelaMemoria* pagamentos = FDataModule->temppagamento;
    if (venda.CpfCnpj)
        gCpfCnpjVitem = *venda.CpfCnpj;
    if (venda.Nome)
        gNomeVitem = *venda.Nome;
    for (const auto& [forma, valor] : venda.Pagamentos) {
        pagamentos->Posiciona(pagamentos->RecordCount());
        pagamentos->Insere();
        pagamentos->SetValor(QStringLiteral("PAGAMENTO"), forma);
        pagamentos->SetValor(QStringLiteral("VALOR"), valor);
    }
    try {
        // Each item is sold before the next; a resumed sale holds the first ones.
        for (qsizetype i = Pular; i < venda.Itens.size(); ++i) {
            itens->Posiciona(itens->RecordCount());
            itens->Insere();
            itens->SetValor(QStringLiteral("cod"), venda.Itens[i].first);
            itens->SetValor(QStringLiteral("qtde"), venda.Itens[i].second);
            btInserirItensClick();
        }
        if (venda.Desconto) {
            gDesconto = *venda.Desconto;
            LabelDescontoAcrescimo->setText(FormatCurr(QStringLiteral("0.00"), *venda.Desconto));
        }
        if (venda.Acrescimo)
            gAcrescimo = *venda.Acrescimo;
        AtualizaTotais();
    } catch (...) {
        qCWarning(lcTimers) << "vitem.txt:" << TAplicacao::MensagemDe(std::current_exception());
        // Items a refusal left waiting would be sold with the next batch.
        itens->Esvazia();
    }
    // Never read twice, whatever happened: the copy goes with its sale, or now when no
    // sale took it.
    if (gEstadoTerminal == 0) {
        EsqueceCargaDaVenda();
        QFile::remove(arquivo);
    }
    // A sale the file could not open (refused by the printer or the disk, and said so)
    // has nothing to close.
    if (Fechamento && gEstadoTerminal != 0)
        IniciaEncerramentoVenda();
}

void TFCaixa::LeComandaCupom()
{
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(
        q, QStringLiteral("select ID, TIPO_COMANDA, ID_EMPRESA from COMANDA_CABECALHO where CUPOM = 'S' order by ID"));
    QList<QStringList> contas;
    while (q.next())
        if (q.value(0).toInt() > 0)
            contas << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    q.finish();
    TTabelaMemoria* itens = FDataModule->temporaria;
    const auto larga = [&] {
        itens->Esvazia();
        ID_COMANDA.clear();
        TIPOCOMANDA.clear();
        IDEMPRESACOM.clear();
    };
    for (const QStringList& conta : contas) {
        ID_COMANDA = conta[0];
        TIPOCOMANDA = conta[1];
        IDEMPRESACOM = conta[2];
        itens->Esvazia();
        ItensDaComanda(0);
        // An account refused before is passed over (the next one is taken) until its items change.
        QString chave = conta.join(u'|');
        for (int l = 0; l < itens->RecordCount(); ++l) {
            itens->Posiciona(l);
            chave += u'|' + itens->Valor(QStringLiteral("cod")).toString() + u';' +
                     itens->Valor(QStringLiteral("qtde")).toString() + u';' +
                     itens->Valor(QStringLiteral("cancelado")).toString();
        }
        itens->First();
        if (FComandasRecusadas.contains(chave)) {
            larga();
            continue;
        }
        if (const QString recusa = ConfereItensDaTabela(QStringLiteral("Comanda %1").arg(ID_COMANDA)); !recusa.isEmpty()) {
            FComandasRecusadas.insert(chave);
            larga();
            RecusaCarga(recusa);
            return;
        }
        // The account goes with the sale's note before its first item.
        if (!CarregaComanda(TIPOCOMANDA, IDEMPRESACOM, ID_COMANDA, true)) {
            larga();
            return;
        }
        btInserirItensClick();
        AtualizaTotais();
        PagamentosDaComanda();
        IniciaEncerramentoVenda();
        return;
    }
}

void TFCaixa::ItensDaComanda(qsizetype Primeiro, QList<bool>* Cancelados)
{
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    TTabelaMemoria* itens = FDataModule->temporaria;
    // The items of this tab only: tab numbers repeat across kinds and companies.
    ConsultaBanco::Executa(q,
                           // Every item, its product known or not: one the till lacks refuses the account
                           // instead of going unsold.
                           QStringLiteral("select D.QTDE, D.CANCELADO, D.ID_PRODUTO from COMANDA_DETALHE D "
                                          "where D.ID_COMANDA = ? and D.TIPO_COMANDA = ? and D.ID_EMPRESA = ? order by D.ID"),
                           {ID_COMANDA.toInt(), TIPOCOMANDA, IDEMPRESACOM.toInt()});
    for (qsizetype i = 0; q.next(); ++i) {
        if (Cancelados)
            *Cancelados << (q.value(1).toString() == QLatin1String("S"));
        if (i < Primeiro)
            continue;
        itens->Posiciona(itens->RecordCount());
        itens->Insere();
        itens->SetValor(QStringLiteral("qtde"), CurrToStr(ConsultaBanco::Moeda(q.value(0))));
        // The account's item is the product of its id.
        itens->SetValor(QStringLiteral("cod"), q.value(2).toString());
        itens->SetValor(QStringLiteral("idproduto"), q.value(2).toString());
        itens->SetValor(QStringLiteral("cancelado"), q.value(1).toString());
    }
}

void TFCaixa::PagamentosDaComanda()
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        ConsultaBanco::Executa(q,
                               QStringLiteral("select TIPO, VALOR from COMANDA_TIPO_PAGAMENTO where ID_COMANDA = ? and "
                                              "ID_EMPRESA = ? and TIPO_COMANDA = ? order by ID"),
                               {ID_COMANDA.toInt(), IDEMPRESACOM.toInt(), TIPOCOMANDA});
        TTabelaMemoria* pagamentos = FDataModule->temppagamento;
        while (q.next()) {
            BARREST = QStringLiteral("SIM");
            pagamentos->Posiciona(pagamentos->RecordCount());
            pagamentos->Insere();
            pagamentos->SetValor(QStringLiteral("PAGAMENTO"), q.value(0).toString());
            pagamentos->SetValor(QStringLiteral("VALOR"), CurrToStr(ConsultaBanco::Moeda(q.value(1))));
        }
    } catch (...) {
        qCWarning(lcTimers) << "pagamentos da comanda" << ID_COMANDA << TAplicacao::MensagemDe(std::current_exception());
    }
}

void TFCaixa::Timer4Timer()
{
    const TOcupado ocupado(*this);
    if (gEstadoTerminal != 0 || gMovimento.Id == 0)
        return;
    TZIVoECF& ecf = ECF();
    if (gRZAutomatico == QLatin1String("S")) {
        try {
            const QString hora = FormatDateTime(QStringLiteral("hh:nn:ss"), ecf.DataHora());
            if (hora > QLatin1String("00:00:59") && hora < QLatin1String("00:02:00") && ecf.Estado() == estRequerZ) {
                Timer4->stop();
                TReiniciaTimer reinicia{Timer4};
                // The day-end of a past fiscal day, as the start-up check runs it, so that
                // the registers, the day files and the movement closing follow the Z.
                gRZPendenteDataMovimento = ecf.DataMovimento().date();
                gRZPendenteVendaBruta = Currency::FromDouble(ecf.VendaBruta());
                gRZPendente = QStringLiteral("S");
                struct TFimPendente {
                    ~TFimPendente() { gRZPendente = QStringLiteral("N"); }
                } fimPendente;
                UECF::EcfReducaoZ();
                return;
            }
        } catch (...) {
            qCWarning(lcTimers) << "Redução Z automática:" << TAplicacao::MensagemDe(std::current_exception());
            return;
        }
    }
    if (QFileInfo(CaminhoLocal(QStringLiteral("VC01.txt"))).isFile() && ecf.Ativo()) {
        Timer4->stop();
        TReiniciaTimer reinicia{Timer4};
        TPreVendaController::EmiteCupomAUTO(PastaPrograma());
    }
}

void TFCaixa::TimeIntegracaoTimer()
{
    TimeIntegracao->stop();
    if (gConfiguracao.UsaIntegracao == 1)
        RecebeCarga();
}

void TFCaixa::ReligaCarga()
{
    const qint64 intervalo = gConfiguracao.TimerIntegracao > 0 ? gConfiguracao.TimerIntegracao * 1000LL : 8000;
    if (!FUltimaCarga.isValid())
        FUltimaCarga = Agora();
    const qint64 passou = FUltimaCarga.msecsTo(Agora());
    // (A clock set back counts the whole interval again.)
    TimeIntegracao->start(int(passou < 0 ? intervalo : std::clamp<qint64>(intervalo - passou, 0, intervalo)));
}

TFCaixa::TPausaCarga::TPausaCarga(TFCaixa& Caixa) : FCaixa(Caixa) { FCaixa.TimeIntegracao->stop(); }

TFCaixa::TPausaCarga::~TPausaCarga() { FCaixa.ReligaCarga(); }

void TFCaixa::RecebeCarga()
{
    const TOcupado ocupado(*this);
    struct TFimDaSonda {
        TFCaixa& Caixa;
        ~TFimDaSonda()
        {
            Caixa.FUltimaCarga = Agora();
            Caixa.ReligaCarga();
        }
    } fim{*this};
    const QString pasta = FDataModule->RemoteAppPath + QStringLiteral("Caixa") + QString::number(gConfiguracao.IdCaixa);
    PathCarga = pasta + QStringLiteral("\\carga.txt");
    PathSemaforo = pasta + QStringLiteral("\\semaforo");
    Pathlocal = PastaPrograma();
    const QString carga = CaminhoLocal(PathCarga);
    const QString semaforo = CaminhoLocal(PathSemaforo);
    // A file whose import failed waits until it is replaced (the failure was said once).
    if (!QFileInfo(carga).isFile() || TFCargaPDV::CargaRecusada(carga)) {
    } else if (ArquivoCompartilhado::EhLink(semaforo)) {
        // Never followed: it could create or empty a file outside the shared folder.
        TFCargaPDV::FalhaCarga(carga, QStringLiteral("o semáforo %1 é um link, recusado").arg(semaforo));
    } else if (QFileInfo(semaforo).isFile()) {
        labelMensagens->setText(QStringLiteral("Aguarde, Importando Dados"));
        labelMensagens->show();
        // What is typed while the import runs is the sale screen's.
        TFCargaPDV tela(this);
        RepassaTeclas(tela);
        tela.setGeometry(x(), tela.y(), width(), tela.height());
        tela.Tipo = 0;
        Dialogs::Executa(tela);
    } else {
        // Only its existence matters: the import comes on a later poll.
        try {
            ArquivoCompartilhado::Cria(semaforo);
        } catch (const Exception& e) {
            TFCargaPDV::FalhaCarga(carga, e.Message());
        }
    }
    QCoreApplication::processEvents();
}

void TFCaixa::mesaAberta()
{
    QList<TMesaAberta> mesas;
    try {
        QSqlQuery q(ConsultaBanco::Local());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        ConsultaBanco::Executa(q, QStringLiteral("select ID, ABERTURA, TOTAL from COMANDA_CABECALHO "
                                                 "where STATUS = 'ABERTA' order by ID"));
        while (q.next())
            mesas << TMesaAberta{q.value(0).toInt(), ConsultaBanco::Texto(q.value(1)), ConsultaBanco::Moeda(q.value(2))};
    } catch (...) {
        qCWarning(lcTimers) << "mesaAberta:" << TAplicacao::MensagemDe(std::current_exception());
        return;
    }
    mesaAberta(mesas);
}

void TFCaixa::mesaAberta(const QList<TMesaAberta>& Mesas)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        ConsultaBanco::Executa(q, QStringLiteral("select CODIGO, GERENCIAL from RGERENCIAL where FUNCAO = 'MesaAberta'"));
        int indice = 0;
        if (q.next()) {
            indice = q.value(0).toInt();
            FDataModule->RGDESC = q.value(1).toString();
        }
        q.finish();
        QStringList linhas{QStringLiteral("************ MESAS ABERTAS ************"),
                           QStringLiteral("MESA -  DATA E HORA  -   VALOR TOTAL")};
        for (const TMesaAberta& m : Mesas) {
            linhas << QString::number(m.Id) + QStringLiteral(" - ") + m.Abertura + QStringLiteral(" - ") +
                          FormatCurr(QStringLiteral("0.00"), m.Total);
            if (!m.Observacao.isEmpty())
                linhas << m.Observacao.left(48);
            linhas << QString(48, u'=');
        }
        linhas << QStringLiteral("FIM");

        TZIVoECF& ecf = ECF();
        if (!ecf.Ativo())
            ecf.Ativar();
        ecf.AbreRelatorioGerencial(indice);
        for (const QString& l : linhas)
            ecf.LinhaRelatorioGerencial(CodificaPagina(l, cpSistema), 0);
        ecf.FechaRelatorio();
        gHoraUltimoRelatorio = FormatDateTime(QStringLiteral("hh:nn:ss"), ecf.DataHora().addSecs(-1));
        // Only a report that was printed is a document.
        UPAF::GravaDocumentoR06(QStringLiteral("RG"), QStringLiteral("S"));
    } catch (...) {
        qCWarning(lcTimers) << "mesaAberta:" << TAplicacao::MensagemDe(std::current_exception());
    }
}

namespace {

// The newest R02 row: its time from the printer's last Z, and with Pendente the
// pending Z's day and gross sale. Failures are logged.
void AtualizaR02(bool Pendente)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        ConsultaBanco::Executa(q, QStringLiteral("select max(ID) from R02"));
        if (!q.next() || q.value(0).isNull())
            return;
        const int id = q.value(0).toInt();
        q.finish();
        const QString hora = FormatDateTime(QStringLiteral("hh:nn:ss"), ECF().DataHoraUltimaReducaoZ());
        if (Pendente)
            ConsultaBanco::Executa(q,
                                   QStringLiteral("update R02 set HORA_EMISSAO = ?, DATA_MOVIMENTO = ?, VENDA_BRUTA = ?, "
                                                  "HASH_INCREMENTO = -1 where ID = ?"),
                                   {hora, gRZPendenteDataMovimento, gRZPendenteVendaBruta.ToString(), id});
        else
            ConsultaBanco::Executa(q, QStringLiteral("update R02 set HORA_EMISSAO = ?, HASH_INCREMENTO = -1 where ID = ?"),
                                   {hora, id});
    } catch (...) {
        qCWarning(lcTimers) << "R02:" << TAplicacao::MensagemDe(std::current_exception());
    }
}

}  // namespace

void TFCaixa::ATUALIZAR02() { AtualizaR02(false); }

void TFCaixa::ATUALIZAR02PENDENTE() { AtualizaR02(true); }

namespace {

// The fuel check before a coupon; Relatorio: with the totaliser report between.
void VerificaR2Combustivel(bool Relatorio)
{
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q, QStringLiteral("select max(CRZ) from R02"));
    const int crz = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    gEmIntervencao = QStringLiteral("N");
    if (gRamoEmpresa != 3)
        return;
    TZIVoECF& ecf = ECF();
    if (ecf.NumCRZ().trimmed().toInt() == crz || ecf.VendaBruta() > 0)
        return;
    TPreVendaController::EmiteABAPendentes();
    if (Relatorio)
        TFMenuFiscal::EmiteRelControleEncerrantes();
    TAbastecimentoController::LimpaBico();
}

}  // namespace

void TFCaixa::VerificaR2Antescupom() { VerificaR2Combustivel(false); }

void TFCaixa::VerificaR2() { VerificaR2Combustivel(true); }
