// The DTEF client: loading the library, the transaction functions, the response built
// from the library's logs and the confirmation.
#include "ZIVoTEFDCliDTEF.h"

#include "BibliotecaDinamica.h"
#include "CodePage.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoTEFD.h"

#include <cstdint>
#include <cstring>

namespace {

using F0 = int32_t (*)();
using F1 = int32_t (*)(const char*);
using F2 = int32_t (*)(const char*, const char*);
using F3 = int32_t (*)(const char*, const char*, const char*);
using F7 = int32_t (*)(const char*, const char*, const char*, const char*, const char*, const char*, const char*);
using FBuffer = int32_t (*)(char*);

// The log buffer of the library.
constexpr int TamanhoLog = 258;
// The buffer of a cancellation: the library writes a control number of 6 characters
// and its zero; the rest is room to spare.
constexpr int TamanhoCancelamento = 64;

// Encodes in the system code page for the library's char parameters. The result is a temporary, so
// a pointer taken from it inside a call holds until that call returns, but one kept for later
// needs a named array.
QByteArray Ansi(const QString& Texto) { return CodificaPagina(Texto, cpSistema); }

// The text up to the buffer's zero, without trailing blanks.
QString TextoBuffer(const QByteArray& Buffer)
{
    // The length stops at the first zero or at the buffer's size, whichever comes first, so a
    // buffer the library filled without a zero is not read past its end.
    return TrimRight(DecodificaPagina(QByteArray(Buffer.constData(), int(qstrnlen(Buffer.constData(), size_t(Buffer.size())))),
                                      cpSistema));
}

// A number read from a piece of a log, written without decimals when whole.
double Numero(const QString& Texto) { return StrToFloatDef(Texto.trimmed(), 0); }

}  // namespace

// Entry points of the library, null until CarregaFuncoes fills them. The digit in an alias is the
// number of text parameters, and FBuffer marks a function that writes into the caller's buffer,
// which must therefore be large enough.
struct TZIVoTEFDCliDTEF::TFuncoes {
    F0 InicializaDPOS = nullptr;
    F0 FinalizaDPOS = nullptr;
    F3 IdentificacaoAutomacaoComercial = nullptr;
    F3 TransacaoCartaoCredito = nullptr;
    F3 TransacaoCartaoDebito = nullptr;
    F3 TransacaoCartaoVoucher = nullptr;
    F3 TransacaoCartaoFrota = nullptr;
    F7 TransacaoCheque = nullptr;
    FBuffer TransacaoCancelamentoPagamento = nullptr;
    F0 TransacaoReimpressaoCupom = nullptr;
    F1 TransacaoResumoVendas = nullptr;
    F1 TransacaoConsultaParcelas = nullptr;
    F2 TransacaoResgatePremio = nullptr;
    F1 ConfirmaCartao = nullptr;
    F1 ConfirmaCartaoCredito = nullptr;
    F1 ConfirmaCartaoDebito = nullptr;
    F1 ConfirmaCartaoVoucher = nullptr;
    F1 ConfirmaCartaoFrota = nullptr;
    F0 FinalizaTransacao = nullptr;
    FBuffer ObtemLogUltimaTransacao = nullptr;
    // Held as a plain pointer because nothing here calls it; FuncoesCarregadas reads it as the
    // sign that the lookups reached their end.
    void* TransacaoPreAutorizacaoCartaoCredito = nullptr;
};

// Sets up an empty function table without touching the library, which is loaded in Inicializar. A
// client can thus be created on a machine that lacks the library.
TZIVoTEFDCliDTEF::TZIVoTEFDCliDTEF(QObject* AOwner)
    : TZIVoTEFDClassProprio(AOwner)
    , fDLL(std::make_unique<TBibliotecaDinamica>())
    , fFuncoes(std::make_unique<TFuncoes>())
{
    SetTipo(gpCliDTEF);
    SetName(QStringLiteral("CliDTEF"));
    fFinalizacaoPorRestantes = true;
    // Same class as NovaRespostaPendente creates, so current and pending responses read their
    // fields alike.
    fResp = std::make_unique<TZIVoTEFDRespCliDTEF>();
}

// Defined here because the unique_ptr to TFuncoes needs the complete type to delete it, and the
// header only declares that type.
TZIVoTEFDCliDTEF::~TZIVoTEFDCliDTEF() = default;

void TZIVoTEFDCliDTEF::AtivarGP() { throw EZIVoTEFDErro(QStringLiteral("CliDTEF não pode ser ativado localmente")); }

// ---- the library

void TZIVoTEFDCliDTEF::CarregaFuncoes()
{
    // The type of the pointer passed in decides the cast, so each address gets its own signature.
    // Pointers already filled are skipped, so a repeated call looks up what is still null.
    auto resolve = [this](auto& Funcao, const char* Nome) {
        if (!Funcao)
            Funcao = reinterpret_cast<std::remove_reference_t<decltype(Funcao)>>(
                FuncaoBibliotecaTEF(*fDLL, QString(), NomeDLL, Nome));
    };
    TFuncoes& f = *fFuncoes;
    resolve(f.InicializaDPOS, "InicializaDPOS");
    resolve(f.FinalizaDPOS, "FinalizaDPOS");
    resolve(f.IdentificacaoAutomacaoComercial, "IdentificacaoAutomacaoComercial");
    resolve(f.TransacaoCartaoCredito, "TransacaoCartaoCredito");
    resolve(f.TransacaoCartaoDebito, "TransacaoCartaoDebito");
    resolve(f.TransacaoCartaoVoucher, "TransacaoCartaoVoucher");
    resolve(f.TransacaoCartaoFrota, "TransacaoCartaoFrota");
    resolve(f.TransacaoCheque, "TransacaoCheque");
    resolve(f.TransacaoCancelamentoPagamento, "TransacaoCancelamentoPagamento");
    resolve(f.TransacaoReimpressaoCupom, "TransacaoReimpressaoCupom");
    resolve(f.TransacaoResumoVendas, "TransacaoResumoVendas");
    resolve(f.TransacaoConsultaParcelas, "TransacaoConsultaParcelas");
    resolve(f.TransacaoResgatePremio, "TransacaoResgatePremio");
    resolve(f.ConfirmaCartao, "ConfirmaCartao");
    resolve(f.ConfirmaCartaoCredito, "ConfirmaCartaoCredito");
    resolve(f.ConfirmaCartaoDebito, "ConfirmaCartaoDebito");
    resolve(f.ConfirmaCartaoVoucher, "ConfirmaCartaoVoucher");
    resolve(f.ConfirmaCartaoFrota, "ConfirmaCartaoFrota");
    resolve(f.FinalizaTransacao, "FinalizaTransacao");
    resolve(f.ObtemLogUltimaTransacao, "ObtemLogUltimaTransacao");
    // Must stay the last lookup, since FuncoesCarregadas tests this pointer alone. A function
    // added after it would not be covered by that test.
    resolve(f.TransacaoPreAutorizacaoCartaoCredito, "TransacaoPreAutorizacaoCartaoCredito");
}

// Tests the library's pointers, not the initialised mark, which Inicializar sets later. The
// callers turn to VerificaInicializado when this gives false.
bool TZIVoTEFDCliDTEF::FuncoesCarregadas() const
{
    // The last one looked up: with it, every other one is there.
    return fFuncoes->TransacaoPreAutorizacaoCartaoCredito != nullptr;
}

// ---- start-up

void TZIVoTEFDCliDTEF::Inicializar()
{
    if (Inicializado())
        return;
    // Both handlers are checked before the library is touched. The menu serves ADM; the card type
    // is asked at the start of a CRT and again at each confirmation.
    if (!OnExibeMenu)
        EventoNaoProgramado("OnExibeMenu");
    if (!OnObtemInformacao)
        EventoNaoProgramado("OnObtemInformacao");
    CarregaFuncoes();
    fFuncoes->InicializaDPOS();
    TZIVoTEFDIdentificacao& id = TEFD()->Identificacao();
    // The three Ansi-style arguments stay valid for the whole call because temporaries live until
    // the end of the full expression; splitting pointers into variables would leave them dangling.
    fFuncoes->IdentificacaoAutomacaoComercial(Ansi(id.NomeAplicacao()).constData(), Ansi(id.VersaoAplicacao()).constData(),
                                              "10");
    // Set before the pending transactions are examined, so that what this check calls already
    // finds the client initialised.
    MarcaInicializado(true);
    GravaLog(Name() + QStringLiteral(" Inicializado CliDTEF"));
    VerificarTransacoesPendentesClass(true);
}

void TZIVoTEFDCliDTEF::DesInicializar()
{
    // Null when the client was never loaded, so shutting down without a start-up is allowed. The
    // pointers stay filled afterwards, and a later Inicializar goes straight on to InicializaDPOS.
    if (fFuncoes->FinalizaDPOS)
        fFuncoes->FinalizaDPOS();
    TZIVoTEFDClass::DesInicializar();
}

// ---- operations

bool TZIVoTEFDCliDTEF::ExecutarTransacao(const QString& Operacao, const QString& DocumentoVinculado, double Valor)
{
    // A result other than 0 raises, but for the menu left with item 30.
    if (IniciaFuncaoDPOS(0, Operacao, DocumentoVinculado, Valor) != 0)
        return false;
    // The network "0" makes FinalizaTransacaoDPOS return after asking the type, recording and
    // logging, before it confirms a card. Functions 6 to 9 were already confirmed inside
    // IniciaFuncaoDPOS.
    if (Operacao == QLatin1String("ADM"))
        FinalizaTransacaoDPOS(QStringLiteral("0"), true, QString(), QString());
    return true;
}

// Operation "CHQ" is neither CRT nor ADM, so type 4 reaches the switch unchanged. A cheque that
// the library does handle goes through CRT with card type 5.
bool TZIVoTEFDCliDTEF::CHQ(double Valor, const QString&, const QString& DocumentoVinculado, const QString&, QChar,
                           const QString&, const QDateTime&, const QString&, const QString&, const QString&,
                           const QString&, const QString&, const QString&, const QString&, const QString&)
{
    // The library has no function for this kind: it ends in "Retorno DTEF -> -1".
    return IniciaFuncaoDPOS(4, QStringLiteral("CHQ"), DocumentoVinculado, Valor) == 0;
}

void TZIVoTEFDCliDTEF::CNF(const QString& Rede, const QString& NSU, const QString&, const QString& DocumentoVinculado)
{
    // The response being confirmed counts too while it is in the list and not yet marked as sent.
    // With two unsent, abertas is 2 and the library's transaction stays open; with one, this
    // confirmation also closes it.
    int abertas = 0;
    for (const auto& r : TEFD()->RespostasPendentes())
        if (!r->CNFEnviado())
            ++abertas;
    // While another one waits, the library's transaction is left open.
    const bool intermediaria = abertas >= 2;
    FinalizaTransacaoDPOS(Rede, !intermediaria, DocumentoVinculado, NSU);
}

bool TZIVoTEFDCliDTEF::CNC(const QString& Rede, const QString& NSU, const QDateTime&, double)
{
    FinalizaTransacaoDPOS(Rede, true, QString(), NSU);
    return true;
}

// Closes the library's transaction with no confirmation call before it. The library's function
// takes no parameters, so network, NSU and document play no part.
void TZIVoTEFDCliDTEF::NCN(const QString&, const QString&, const QString&, double, const QString&) { FinalizaTransacao(); }

int TZIVoTEFDCliDTEF::FinalizaTransacao()
{
    if (!FuncoesCarregadas())
        VerificaInicializado();
    return fFuncoes->FinalizaTransacao();
}

// ---- the transaction

int TZIVoTEFDCliDTEF::IniciaFuncaoDPOS(int Tipo, const QString& Operacao, QString DocumentoVinculado, double Valor)
{
    // Checked before the handlers are called, so the operator is not asked for anything when a
    // previous request is still waiting.
    if (AguardandoResposta())
        throw EZIVoTEFDErro(QStringLiteral("Requisição anterior não concluida"));
    // Without every function of the library the client was never initialised.
    if (!FuncoesCarregadas())
        VerificaInicializado();

    // The type chosen by the handler replaces the one passed in. Starting at -1 makes a handler
    // that leaves the value alone count as no choice, and 0 is refused as well. A positive number
    // without a case in the switch, such as 4, raises there with -1.
    if (Operacao == QLatin1String("CRT")) {
        if (!OnObtemInformacao)
            EventoNaoProgramado("OnObtemInformacao");
        int item = -1;
        OnObtemInformacao(item);
        if (item <= 0)
            throw EZIVoTEFDErro(QStringLiteral("Tipo de cartão não informado"));
        Tipo = item;
    } else if (Operacao == QLatin1String("ADM")) {
        if (!OnExibeMenu)
            EventoNaoProgramado("OnExibeMenu");
        const QStringList opcoes{QStringLiteral("Cancelamento"), QStringLiteral("Consulta de Parcelas"),
                                 QStringLiteral("Reimpressão"), QStringLiteral("Resumo das Vendas"),
                                 QStringLiteral("Resgate de Prêmios")};
        // Runs parallel to opcoes: entry 0, the cancellation, gives type 6 and entry 2, the
        // reprint, gives 7. Reordering or extending one list requires the same change in the other
        // and in the limit of 5 below.
        static const int tipos[] = {6, 9, 7, 8, 11};
        // Going back shows the menu again, except with item 30, which leaves with -1 before any
        // library call; ExecutarTransacao turns that into false. An item outside 0 to 4 leaves the
        // type as it came in.
        for (;;) {
            int item = -1;
            bool voltar = false;
            OnExibeMenu(QStringLiteral("Selecione a operação desejada"), opcoes, item, voltar);
            if (voltar) {
                if (item == 30)
                    return -1;
                continue;
            }
            if (item >= 0 && item < 5)
                Tipo = tipos[item];
            break;
        }
    }

    int resultado = -1;
    // One clock reading serves both date and time, so the two cannot fall on different sides of
    // midnight.
    const QDateTime agora = Agora();
    const QString data = FormatDateTime(QStringLiteral("yyyymmdd"), agora);
    QString controle = FormatDateTime(QStringLiteral("hhnnss"), agora);
    // The library gets the amount in cents without a separator, padded to 12 digits: 12.5 becomes
    // "12,50", then "1250", then "000000001250". The log keeps the unpadded "1250".
    QString valor = FormatFloat(QStringLiteral("0.00"), Valor);
    valor.remove(u',');
    valor.remove(u'.');
    const QString valorTexto = valor;
    valor = valor.rightJustified(12, u'0').left(12);
    // Document "45" goes to the library as "000045". DocumentoVinculado itself keeps its original
    // text, which is what field 899-102 receives later.
    const QString documento = DocumentoVinculado.rightJustified(6, u'0').left(6);

    fDocumentosProcessados.clear();
    GravaLog(QStringLiteral("*** IniciaFuncaoDPOS. Modalidade: ") + Operacao + QStringLiteral(" Valor: ") + valorTexto +
             QStringLiteral(" Documento: ") + documento + QStringLiteral(" Data: ") + data + QStringLiteral(" Hora: ") +
             controle);

    const TFuncoes& f = *fFuncoes;
    // Named arrays keep the encoded bytes alive through the whole switch, where several cases take
    // pointers to them.
    const QByteArray v = Ansi(valor), d = Ansi(documento), c = Ansi(controle);
    switch (Tipo) {
    case 1: resultado = f.TransacaoCartaoCredito(v.constData(), d.constData(), c.constData()); break;
    case 2: resultado = f.TransacaoCartaoDebito(v.constData(), d.constData(), c.constData()); break;
    case 3: resultado = f.TransacaoCartaoVoucher(v.constData(), d.constData(), c.constData()); break;
    case 10: resultado = f.TransacaoCartaoFrota(v.constData(), d.constData(), c.constData()); break;
    case 5:
        resultado = f.TransacaoCheque(v.constData(), d.constData(), c.constData(), "00", "000", "00000000", "000");
        break;
    // A cancellation takes no input here; the library hands back the control number. It replaces
    // the time-based one, so the receipt file name and the later confirmation both use the
    // library's number. The last byte is forced to zero before reading.
    case 6: {
        QByteArray buffer(TamanhoCancelamento, '\0');
        resultado = f.TransacaoCancelamentoPagamento(buffer.data());
        buffer[TamanhoCancelamento - 1] = '\0';
        controle = TrimRight(TextoBuffer(buffer).left(6));
        break;
    }
    case 7: resultado = f.TransacaoReimpressaoCupom(); break;
    case 8: resultado = f.TransacaoResumoVendas(c.constData()); break;
    case 9: resultado = f.TransacaoConsultaParcelas(c.constData()); break;
    case 11: resultado = f.TransacaoResgatePremio(d.constData(), c.constData()); break;
    default: break;
    }
    // Raised before fResp is cleared, so a refused function leaves the previous response as it
    // was. Types without a case end here too, since resultado started at -1.
    if (resultado != 0)
        throw EZIVoTEFDErro(QStringLiteral("Retorno DTEF -> ") + QString::number(resultado));
    // This function ends with the library's result: no sequence number is taken, no receipt is
    // read and no response is built.
    if (Tipo == 11)
        return resultado;

    const bool administrativa = Tipo == 6 || Tipo == 7 || Tipo == 8 || Tipo == 9;
    // Captures controle by reference and so confirms with the number a cancellation brought back.
    // It runs after success and after an exception alike, because the library has already carried
    // out the function and a failed print must not leave it open.
    auto confirmaAdministrativa = [&] {
        if (!administrativa)
            return;
        f.ConfirmaCartaoCredito(Ansi(controle).constData());
        f.FinalizaTransacao();
    };
    try {
        fResp->Clear();
        const int id = AvancaIDSeq();
        if (DocumentoVinculado.isEmpty())
            DocumentoVinculado = QString::number(id);
        // These two functions have their receipt in a file of fixed name. The lines are read into
        // memory before the file is deleted; without the file nothing is printed.
        if (Tipo == 7 || Tipo == 9) {
            const QString ultimo = ArqResp() + QStringLiteral("ULTIMO.PRN");
            if (ArquivoTEFExiste(ultimo)) {
                const QStringList linhas = LeLinhas(ultimo);
                ApagaArquivo(ultimo, false);
                ImprimeEDescarta(linhas);
            }
        } else {
            // Control number "143015" and terminal "001" give the file "143015.001" behind the
            // ArqResp prefix.
            const QString arquivo = ArqResp() + controle + u'.' + fNumeroTerminal;
            QStringList linhas = LeLinhas(arquivo);
            if (Tipo == 6 || Tipo == 8) {
                ImprimeEDescarta(linhas);
                ApagaArquivo(arquivo, false);
            } else {
                // Turns the receipt lines into response fields in place, so it must run before
                // SetConteudo. The 899 fields are added to that content, and ConteudoToProperty
                // comes last so that it reads them all.
                MontarResposta(controle, linhas);
                TZIVoTEFDArquivo& conteudo = fResp->Conteudo();
                conteudo.SetConteudo(linhas);
                conteudo.GravaInformacao(899, 100, Operacao);
                conteudo.GravaInformacao(899, 101, QString::number(id));
                conteudo.GravaInformacao(899, 102, DocumentoVinculado);
                conteudo.GravaInformacao(899, 103, QString::number(Centavos(Valor)));
                conteudo.GravaInformacao(899, 104, QString::number(Tipo));
                conteudo.GravaInformacao(899, 130, QStringLiteral("IMPRIMINDO..."));
                fResp->SetTipoGP(gpCliDTEF);
                fResp->ConteudoToProperty();
            }
        }
    } catch (...) {
        confirmaAdministrativa();
        throw;
    }
    confirmaAdministrativa();
    return resultado;
}

void TZIVoTEFDCliDTEF::ImprimeEDescarta(const QStringList& Linhas)
{
    // If printing raises, the deletion is not reached and the backup copy stays on disk.
    const QString backup = ImprimirComprovante(Linhas, true);
    ApagaArquivo(backup, false);
}

// Linhas goes in as the receipt's text and comes out as "field-index = value" lines, with the
// whole receipt packed into field 121. Positions in the logs are counted from 0, and a log shorter
// than expected yields empty pieces.
void TZIVoTEFDCliDTEF::MontarResposta(const QString& NumeroControle, QStringList& Linhas)
{
    QByteArray buffer(TamanhoLog, '\0');
    fFuncoes->ObtemLogUltimaTransacao(buffer.data());
    buffer[TamanhoLog - 1] = '\0';
    const QString curto = TextoBuffer(buffer);
    buffer.fill('\0');
    // The library's buffer also carries the request: these 12 characters, followed by a zero from
    // the fill, ask for the extended log instead of the short one.
    memcpy(buffer.data(), "LOGESTENDIDO", 12);
    fFuncoes->ObtemLogUltimaTransacao(buffer.data());
    buffer[TamanhoLog - 1] = '\0';
    const QString estendido = TextoBuffer(buffer);

    const QString tipo = curto.mid(10, 3);
    QString codigo, nome;
    if (tipo == QLatin1String("CHQ")) {
        codigo = QStringLiteral("00");
        nome = QStringLiteral("Cheque");
    } else if (tipo == QLatin1String("CDB")) {
        codigo = QStringLiteral("01");
        nome = QStringLiteral("Cartão de Débito");
    } else if (tipo == QLatin1String("CCR")) {
        codigo = QStringLiteral("02");
        nome = QStringLiteral("Cartão de Crédito");
    } else if (tipo == QLatin1String("CCV")) {
        codigo = QStringLiteral("03");
        nome = QStringLiteral("Cartão tipo Voucher");
    } else {
        codigo = QStringLiteral("99");
        nome = QStringLiteral("Outros Cartões");
    }
    // The payment form adds two digits to the card code: "CCR" with "AV" gives "0200" in field
    // 100. An unknown form adds nothing, leaving "02".
    const QString forma = curto.mid(111, 2);
    const QString codigoForma = forma == QLatin1String("AV")   ? QStringLiteral("00")
                                : forma == QLatin1String("PD") ? QStringLiteral("01")
                                : forma == QLatin1String("PS") ? QStringLiteral("02")
                                : forma == QLatin1String("PC") ? QStringLiteral("03")
                                                               : QString();

    QStringList r;
    // Field 105 reorders the log's pieces from position 13 on: "AABBCCCCDDDDDD" becomes
    // "CCCCBBAADDDDDD". The receipt's lines are joined and escaped so that they fit into one field
    // line.
    r << QStringLiteral("134-000 = ") + NumeroControle << QStringLiteral("100-000 = ") + codigo + codigoForma
      << QStringLiteral("101-000 = ") + nome << QStringLiteral("102-000 = T.E.F.")
      << QStringLiteral("105-000 = ") + curto.mid(17, 4) + curto.mid(15, 2) + curto.mid(13, 2) + curto.mid(21, 6)
      << QStringLiteral("121-000 = ") + EscapaInformacaoTEF(Linhas.join(QStringLiteral("\r\n")));
    if (codigo == QLatin1String("01"))
        r << QStringLiteral("130-000 = ") + FloatToStr(Numero(curto.mid(214, 12)));
    // Missing or unreadable text counts as 0, and field 135 is then left out rather than written
    // as zero.
    const double desconto = Numero(estendido.mid(50, 12));
    if (desconto > 0)
        r << QStringLiteral("135-000 = ") + FloatToStr(desconto);
    Linhas = r;
}

// ---- the confirmation

void TZIVoTEFDCliDTEF::FinalizaTransacaoDPOS(const QString& Rede, bool Confirma, const QString& DocumentoVinculado,
                                             const QString& NSU)
{
    fRespostas.clear();
    if (!OnObtemInformacao)
        EventoNaoProgramado("OnObtemInformacao");
    // Starting at 0, a handler that changes nothing selects the general ConfirmaCartao, unlike in
    // IniciaFuncaoDPOS, where 0 is refused. All negative values become -1, which finishes without
    // a card confirmation.
    int tipo = 0;
    OnObtemInformacao(tipo);
    if (tipo < 0)
        tipo = -1;
    fDocumentosProcessados += DocumentoVinculado + u'|';
    const QDateTime agora = Agora();
    GravaLog(QStringLiteral("*** FinalizaTransacaoDPOS. Confirma: ") + (Confirma ? QStringLiteral("SIM") : QStringLiteral("NAO")) +
             QStringLiteral(" Documento: ") + DocumentoVinculado + QStringLiteral(" Data: ") +
             FormatDateTime(QStringLiteral("yyyymmdd"), agora) + QStringLiteral(" Hora: ") +
             FormatDateTime(QStringLiteral("hhnnss"), agora));
    if (Rede == QLatin1String("0"))
        return;
    if (!FuncoesCarregadas())
        VerificaInicializado();

    const TFuncoes& f = *fFuncoes;
    const QByteArray nsu = Ansi(NSU);
    int resultado = -1;
    switch (tipo) {
    case 0: resultado = f.ConfirmaCartao(nsu.constData()); break;
    case 1: resultado = f.ConfirmaCartaoCredito(nsu.constData()); break;
    case 2: resultado = f.ConfirmaCartaoDebito(nsu.constData()); break;
    case 3: resultado = f.ConfirmaCartaoVoucher(nsu.constData()); break;
    case 10: resultado = f.ConfirmaCartaoFrota(nsu.constData()); break;
    case -1: resultado = f.FinalizaTransacao(); break;
    default: break;
    }
    // An intermediate confirmation arrives with Confirma false and leaves the transaction open for
    // the next one.
    if (resultado == 0 && Confirma)
        f.FinalizaTransacao();
    // With this result the operator is told that nothing was carried out, and NCN closes the
    // library's transaction.
    if (resultado == 11) {
        TEFD()->DoExibeMsg(opmOK, QStringLiteral("Transação não efetuada."));
        NCN(Rede, NSU, QString());
    }
}
