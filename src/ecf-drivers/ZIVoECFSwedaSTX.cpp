// The Sweda STX driver's exchange: frames and their acknowledgement, reply blocks with
// their check bytes and progress events, the end-of-printing poll, the reply filters,
// the result-code texts, the information registers with their cache, the state and
// the activation.

#include "ZIVoECFSwedaSTX.h"

#include "Caminhos.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ProtocoloSerial.h"

#include <algorithm>
#include <iterator>

namespace {

// Progress events: "!" blocks that do not end a reading.
const int EventosProgresso[] = {0, 40, 54, 74, 98, 99, 103, 104, 105, 109, 127, 159, 172, 198, 200, 207, 217, 220, 228};

// One entry of the message table. Texto is decoded as UTF-8 by DescricaoErro, so accented texts
// depend on the literals being stored in that encoding.
struct TTextoErro {
    int Codigo;
    const char* Texto;
};
// Searched from the top by DescricaoErro, so the order of the entries has no effect on the result.
// Adding or removing an entry changes the wording of a failure, not whether the code counts as
// one: a nonzero code without an entry still gets a fallback text.
const TTextoErro TextosErro[] = {
    {2, "Documento já Cancelado"},
    {3, "Documento já foi Totalmente Pago"},
    {4, "Documento ainda não foi Totalmente Pago"},
    {5, "Documento já foi Totalizado"},
    {6, "Item Inválido"},
    {7, "Item Cancelado"},
    {8, "Total apurado igual a Zero"},
    {9, "Acréscimo já aplicado sobre este Item"},
    {10, "Não há Acréscimo sobre este Item"},
    {11, "Desconto já aplicado sobre este Item"},
    {12, "Não há Desconto sobre este Item"},
    {13, "Valor de Desconto superior ao Total do Item"},
    {14, "Acréscimo já aplicado em Subtotal"},
    {15, "Não há Acréscimo aplicado no Subtotal"},
    {16, "Desconto já aplicado em Subtotal"},
    {17, "Não há Desconto aplicado no Subtotal"},
    {18, "Valor de Desconto superior ao Total do Documento"},
    {19, "Meio de Pagamento não programado"},
    {20, "Atingido Limite de Itens por Cupom"},
    {21, "Alíquota de Imposto não programada"},
    {22, "Alteração de Estilo de Fonte não permitida nesse comando"},
    {23, "Erro na Sintaxe do Comando Enviado"},
    {25, "Informado Valor Nulo"},
    {27, "Data com formato inválido"},
    {28, "Hora com formato inválido"},
    {29, "Comando não reconhecido"},
    {30, "Tabela Cheia"},
    {31, "Faixa Informada é Inválida"},
    {32, "Tentativa de registro em um mesmo comprovante de operações não fiscais cadastradas com sinais distintos"},
    {33, "Informado Sinal Inválido"},
    {34, "Excedida capacidade de pagamento por meio de CCD"},
    {35, "Operação de TEF informada pelo comando de abertura do comprovante não encontrada"},
    {36, "Classificação do meio de pagamento inválida"},
    {37, "Título informado na abertura de Relatório Gerencial não encontrado"},
    {40, "Mensagem: Abertura do Movimento"},
    {41, "Denominação informada no Registro de Operação não fiscal não encontrada "},
    {42, "Valor total do Item excedido"},
    {43, "Valor do estorno excede a soma dos pagamentos registrados no meio indicado"},
    {44, "Valor efetivado é insuficiente para o pagamento!"},
    {50, "Campo de Descrição não informado"},
    {54, "Emitindo Leitura de Memória Fiscal, aguarde..."},
    {58, "Comando ou operação inválida!"},
    {59, "As operação de circulação de mercadoria e operações não fiscais na data atual já estão encerradas!"},
    {60, "É necessária a emissão do documento de Redução Z!"},
    {61, "O ECF está em Modo de Intervenção Técnica!"},
    {62, "O ECF está inativo!"},
    {67, "Permitida uma única reimpressão!"},
    {68, "Erro físico de gravação na memória fiscal!"},
    {74, "Ejetando folha solta..."},
    {80, "Esgotamento de Dispositivo: Memória Fiscal"},
    {87, "Leiaute de cheque não programado!"},
    {92, "Já emitida a 2ª via!"},
    {93, "Excede o limite de 24 parcelas!"},
    {94, "Informado número incorreto da parcela!"},
    {95, "Informado valor unitário inválido!"},
    {96, "Não foram estornados os Comprovantes de Crédito ou Débito emitidos!"},
    {98, "Processando..."},
    {99, "Confirme"},
    {103, "Inserir a frente para preenchimento!"},
    {104, "Inserir o verso para preenchimento!"},
    {105, "Inserir o cheque para preenchimento!"},
    {109, "Inserir cheque."},
    {110, "Resultado de leitura MICR-CMC7"},
    {111, "Resultado de leitura MICR-E13B"},
    {112, "Não foi detectado nenhum caracter!"},
    {113, "Um dos caracteres não foi reconhecido!"},
    {114, "As dimensões do cheque estão fora das especificações! "},
    {115, "Erro na impressora durante o processamento!"},
    {116, "A tampa foi aberta durante a leitura!"},
    {117, "Fonte inválida!"},
    {120, "Erro de gravação no dispositivo de memória de fita-detalhe!"},
    {121, "Erro mecânico na impressora!"},
    {122, "Erro na guilhotina!"},
    {123, "Erro recuperável!"},
    {124, "Tampa Aberta"},
    {125, "Sem Papel"},
    {126, "Avançando Papel"},
    {127, "Substituir Bobina"},
    {128, "Falha de comunicação com o mecanismo de impressão!"},
    {130, "Não emitida redução Z!"},
    {131, "Totalizador desabilitado!"},
    {132, "Esgotamento de Dispositivo: Memória de Fita-Detalhe"},
    {133, "O ECF está emitindo a Redução Z para entrada em Intervenção Técnica..."},
    {134, "Transmissão de leitura via porta de comunicação serial abortada"},
    {135, "Já emitido o Cupom Adicional!"},
    {136, "Indicado CDC Inválido"},
    {139, "A cabeça de impressão térmica está levantada!"},
    {140, "Status da cabeça de impressão térmica: Temperatura elevada!"},
    {141, "Status da cabeça de impressão térmica: Tensão inadequada!"},
    {142, "Informado código de barras Inválido!"},
    {148, "Quantidade inválida!"},
    {149, "Desconto sobre serviço desabilitado"},
    {151, "Divergência de relógio!"},
    {156, "Função MICR não disponível!"},
    {157, "Função de preenchimento de cheques não disponível!"},
    {159, "Preenchendo..."},
    {160, "Não há acréscimo ou desconto aplicado sobre o item"},
    {161, "Não há acréscimo ou desconto aplicado sobre o subtotal"},
    {162, "Não cancelado a operação de acréscimo aplicada sobre o item após o desconto"},
    {163, "Não cancelado a operação de desconto aplicada sobre o item após o acréscimo"},
    {164, "Não cancelado a operação de acréscimo aplicada sobre o subotal após o desconto"},
    {165, "Não cancelado a operação de desconto aplicada sobre o subotal após o acréscimo"},
    {166, "O mecanismo de impressão detectado não pertence a este modelo de ECF"},
    {170, "Código de barras não disponível!"},
    {171, "Erro MICR: Falha de acionamento do leitor!"},
    {172, "Mensagem: preenchimento de cheque concluído!"},
    {187, "Identificar-se!"},
    {193, "Falha de comunicação na transmissão das informações"},
    {195, "Enviar imagem"},
    {196, "Dimensões inválidas!"},
    {197, "Falha no envio da imagem!"},
    {198, "Processando...."},
    {200, "Efetuando leitura MICR..."},
    {201, "Preço unitário inválido!"},
    {202, "Já foi impressa a identificação do consumidor!"},
    {203, "Erro no formato do logotipo!"},
    {204, "Função de autenticação não disponível!"},
    {205, "Autenticação cancelada!"},
    {206, "Inserir documento!"},
    {207, "Autenticando..."},
    {208, "Limitado a 5 autenticações!"},
    {209, "Erro nos parâmetros do comando de repetição"},
    {215, "Centavos não habilitados!"},
    {216, "A data está avançada em mais de 30 dias em relação ao último documento emitido pelo ECF. Envie o comando de programação do relógio para verificação."},
    {217, "Preparando a impressão da fita-detalhe..."},
    {220, "Mensagem de progressão durante a emissão da Redução Z!"},
    {228, "Iniciando transmissão da leitura."},
    {243, "Redução não encontrada!"},
    {249, "Totalizadores de ISSQN desabilitados, Inscrição Municipal não programada!"},
    {250, "Totalizadores de ICMS desabilitados, CNPJ não programado!"},
};

// Result codes whose message sends the operator to the technician (inclusive ranges).
const int Assistencia[][2] = {{24, 24},   {38, 39},   {45, 47},   {65, 66},   {69, 73},   {75, 79},   {81, 86},
                              {88, 91},   {97, 97},   {100, 102}, {106, 106}, {118, 119}, {129, 129}, {137, 138},
                              {145, 147}, {150, 150}, {152, 155}, {158, 158}, {173, 183}, {185, 186}, {188, 191},
                              {199, 199}, {210, 210}, {219, 219}, {221, 221}, {225, 225}, {230, 230}, {235, 237},
                              {241, 242}, {244, 248}};

QString Hora() { return FormatDateTime(QStringLiteral("hh:nn:ss:zzz"), Agora()); }
// Log lines are byte arrays in Latin-1, which lets a text be joined to the raw bytes of a block
// rendered by TraduzLog.
QByteArray Log(const QString& Texto) { return Texto.toLatin1(); }

// Code of a block (positions 6 to 9); 0 when not a number.
int CodigoBloco(const QByteArray& Bloco) { return StrToIntDef(QString::fromLatin1(Bloco.mid(5, 4)), 0); }
// Index 4 follows STX, the sequence byte and the two task bytes. A fragment too short to have a
// type yields NUL, which matches none of the types tested here.
char TipoBloco(const QByteArray& Bloco) { return Bloco.size() > 4 ? Bloco.at(4) : '\0'; }
}  // namespace

int TZIVoECFSwedaCache::AchaSecao(const QString& Secao) const
{
    // Linear search in insertion order. Add does not look for duplicates, so if a name were stored
    // twice the older content would win.
    for (int i = 0; i < Count(); ++i)
        if (Item(i).Secao == Secao)
            return i;
    return -1;
}


// ---- frames and texts

char TZIVoECFSwedaSTX::CalculaDigito(const QByteArray& Texto)
{
    // The sum covers what it is given, STX and ETX included. The status command "34" with sequence
    // 43 adds 2 + 43 + 51 + 52 + 3 = 151, so its frame ends in the byte 0x97.
    unsigned soma = 0;
    for (char c : Texto)
        soma += quint8(c);
    return char(soma & 0xFF);
}

QByteArray TZIVoECFSwedaSTX::MontaQuadro(const QByteArray& cmd)
{
    // An empty command uses up no sequence number.
    if (cmd.isEmpty())
        return QByteArray();
    // The counter starts at 42, so the first frame carries 43, and after 254 it goes back to 43.
    // This range keeps the sequence byte from being mistaken for STX, ETX or ESC when a block is
    // searched for them. VerificaFimLeitura compares replies with this same member, so building a
    // frame makes replies to the previous one stale.
    ++fsSEQ;
    if (fsSEQ == 255)
        fsSEQ = 43;
    QByteArray quadro = STX + QByteArray(1, char(fsSEQ)) + cmd + ETX;
    quadro += CalculaDigito(quadro);
    return quadro;
}

QString TZIVoECFSwedaSTX::DescricaoErro(int Codigo)
{
    // The empty text is what EnviaComando_ECF takes as success. Any other result, even a fallback
    // one, is handled there as an error.
    if (Codigo == 0)
        return QString();
    // Not a printer code: EnviaComando_ECF passes -1 when the four code characters are not a
    // number.
    if (Codigo == -1)
        return QStringLiteral("Erro na Interpretação da Resposta do ECF");
    // The specific texts come first, then the technician ranges, then the manual. Code 6 is found
    // in the table, 46 falls in the range 45 to 47, and 26 is in neither and ends as "Consulte o
    // manual".
    for (const TTextoErro& t : TextosErro)
        if (t.Codigo == Codigo)
            return QString::fromUtf8(t.Texto);
    for (const auto& faixa : Assistencia)
        if (Codigo >= faixa[0] && Codigo <= faixa[1])
            return QStringLiteral("Chamar Assistência Técnica");
    return QStringLiteral("Consulte o manual");
}

QByteArray TZIVoECFSwedaSTX::FormataNumero(double Valor, int Decimais)
{
    // The mask gets one zero for each decimal: 2 gives "0.00", while 0 or less gives "0" without a
    // separator. The forced zeros keep trailing decimals, so 2.5 does not lose its last digit.
    const QString mascara = Decimais > 0 ? QStringLiteral("0.") + QString(Decimais, u'0') : QStringLiteral("0");
    return Trim(FormatFloat(mascara, Valor)).toLatin1();
}

// ---- reply filters

QByteArray TZIVoECFSwedaSTX::RemoveBlocosEstado(const QByteArray& Texto)
{
    // Up to four bytes cannot hold a block's type, so they are returned as they came. A longer
    // text without an STX holds no block and gives an empty result.
    if (Texto.size() <= 4)
        return Texto;
    const qsizetype inicio = Texto.indexOf(STX);
    if (inicio < 0)
        return QByteArray();
    // Whatever precedes the first STX is dropped.
    QByteArray r = Texto.mid(inicio);
    qsizetype p = 0;
    // Walks from block to block. After a removal p stays put, because the next block has slid into
    // that position; after a kept block p moves past it. An unfinished block at the end stops the
    // walk and stays in the result.
    while ((p = r.indexOf(STX, p)) >= 0) {
        const qsizetype e = r.indexOf(ETX, p);
        if (e < 0)
            break;
        const qsizetype fim = std::min(e + 2, r.size());  // through the check byte
        const QByteArray bloco = r.mid(p, fim - p);
        if (TipoBloco(bloco) == '!' && CodigoBloco(bloco) != 110)
            r.remove(p, fim - p);
        else
            p = fim;  // past the check byte, which may itself be an STX
    }
    return r;
}

QByteArray TZIVoECFSwedaSTX::ExpandeRepeticoes(const QByteArray& Texto)
{
    QByteArray r = Texto;
    qsizetype i = 0;
    // The byte before ESC stays where it is and the pair ESC, count is replaced by count - 31 more
    // copies of it. "A" ESC 36 therefore becomes "A" plus 5 copies, six in all, and a count of 31
    // just removes the pair.
    while ((i = r.indexOf(ESC, i)) >= 0) {
        // An ESC with nothing to repeat or no count, one that is a check byte (after ETX)
        // and one whose count is below the run offset stay as data.
        if (i == 0 || i + 1 >= r.size() || r.at(i - 1) == ETX || quint8(r.at(i + 1)) < 31) {
            ++i;
            continue;
        }
        const QByteArray repetidos(quint8(r.at(i + 1)) - 31, r.at(i - 1));
        r.replace(i, 2, repetidos);
        // The copies are skipped, not scanned again; otherwise a run whose repeated byte is itself
        // ESC would be expanded a second time.
        i += repetidos.size();
    }
    return r;
}

QByteArray TZIVoECFSwedaSTX::ExtraiDadosBlocos(const QByteArray& Texto)
{
    QByteArray r;
    qsizetype p = 0;
    // Joins the data of consecutive blocks into one text. Blocks of other types add nothing, and
    // an unfinished last block is left out.
    while ((p = Texto.indexOf(STX, p)) >= 0) {
        const qsizetype e = Texto.indexOf(ETX, p);
        if (e < 0)
            break;
        // The cut stops before the ETX, so neither it nor the check byte reaches the data. Of a
        // ">" block the bytes from index 6 on are taken.
        const QByteArray bloco = Texto.mid(p, e - p);
        if (TipoBloco(bloco) == '>')
            r += bloco.mid(6);
        // Skips the check byte as well, since its value may equal STX and would then be taken for
        // the start of a block.
        p = e + 2;
    }
    r.replace(char(0x97), '-');  // em dash in Windows-1252
    return r;
}

QByteArray TZIVoECFSwedaSTX::LimpaDados(const QByteArray& Texto)
{
    QByteArray r = Texto;
    // NULs are replaced one for one instead of removed, so the characters after them keep their
    // positions.
    r.replace('\0', ' ');
    const qsizetype e = r.indexOf(ETX);
    return e >= 0 ? r.left(e) : r;
}

// ---- the exchange

QByteArray TZIVoECFSwedaSTX::EnviaComando_ECF(const QByteArray& cmd)
{
    // The reply state belongs to one command. VerificaFimLeitura appends to fsRespostasComando and
    // counts in fsFalhasRX, so leftovers from the previous command would mix into this reply or
    // use up its retries.
    fpComandoEnviado.clear();
    fpRespostaComando.clear();
    fsRespostasComando.clear();
    fsFalhasRX = 0;
    fsPoucoPapel = false;
    // Only the bare "34" brings the status bytes examined after the reply; "34|" plus a name
    // brings a register instead.
    const bool status = cmd == "34";
    // Commands starting with "34" only read, so the cached registers remain valid. Any other
    // command empties the cache before it is sent, so the cache stays empty even if the command
    // then fails.
    if (!cmd.startsWith("34"))
        fsCache34->Clear();

    // Built once, outside the loop: a retransmission repeats the same sequence byte, and the reply
    // is matched against it whichever attempt got through.
    const QByteArray quadro = MontaQuadro(cmd);
    TZIVoDevice* dev = Device();
    dev->SetTimeOutEscrita(2000);

    int falhas = 0;
    for (;;) {
        dev->Limpar();
        if (!TransmitirComando(quadro))
            continue;
        // A failed or timed-out read is turned into 0 and so follows the same path as a printer
        // that does not answer.
        int ack = 0;
        try {
            ack = dev->LeByte(TimeOut() * 1000);
        } catch (const Exception&) {
            ack = 0;
        }
        GravaLog(Log(QStringLiteral("   ") + Hora() + QStringLiteral(" RX <- ACK = ") + QString::number(ack) +
                     QStringLiteral(" Falha: ") + QString::number(falhas)));
        if (ack == ACK)
            break;
        QString erro;
        if (ack == 0)
            erro = QStringLiteral("Impressora ") + ModeloStr() + QStringLiteral(" não responde (ACK = 0)");
        else if (ack == NAK)
            erro = QStringLiteral("Impressora ") + ModeloStr() + QStringLiteral(" não reconheceu o Comando\r\n (ACK = 21). Falha: ") +
                   QString::number(falhas);
        else
            erro = QStringLiteral("Erro. Resposta da Impressora ") + ModeloStr() + QStringLiteral(" inválida\r\n (ACK = ") +
                   QString::number(ack) + u')';
        dev->Limpar();
        ++falhas;
        // The first two failures are retried silently after a short pause. From the third on the
        // operator decides, and as the count is not reset, each later failure asks again. The
        // advice about cables goes only into the question, not into the exception.
        if (falhas < 3) {
            Dorme(100);
            continue;
        }
        if (!PerguntarRetentar(erro + ConselhoCabos, QStringLiteral("LerACK")))
            throw EZIVoECFSemResposta(erro);
    }

    fpComandoEnviado = quadro;
    LerResposta();

    // The code must be taken here, before the next statement replaces fpRespostaComando with every
    // accepted block. That collection may begin with data blocks, so its first block need not be
    // the one that ended the reading.
    const QByteArray codigo = fpRespostaComando.mid(5, 4);
    fpRespostaComando = RemoveBlocosEstado(fsRespostasComando);
    // A code that is not a number becomes -1, which has a text of its own, so an unreadable reply
    // ends in an exception and not as success.
    const QString texto = DescricaoErro(StrToIntDef(QString::fromLatin1(codigo), -1));
    if (!texto.isEmpty()) {
        const QString erro = QStringLiteral("Erro retornado pela Impressora: ") + ModeloStr() +
                             QStringLiteral("\r\n\r\nErro (") + QString::fromLatin1(codigo) + QStringLiteral(") ") + texto;
        // Out of paper (0125) is the one error code that does not throw here: the warning is given
        // and the reply is still returned.
        if (Trim(QString::fromLatin1(codigo)) != QLatin1String("0125"))
            throw EZIVoECFSemResposta(erro);
        AvisarSemPapel();
    } else {
        if (status) {
            // Bit 0x40 means no paper and bit 0x20 little paper. The first takes precedence, so
            // the two warnings are not both raised from this byte.
            const int b1 = ByteStatus(fpRespostaComando, 1);
            if (b1 & 0x40)
                AvisarSemPapel();
            else
                fsPoucoPapel = (b1 & 0x20) != 0;
        }
        // The flag may come from the status byte just read or from event 217, noted by
        // VerificaFimLeitura while the reply was arriving.
        if (fsPoucoPapel)
            AvisarPoucoPapel();
        Dorme(IntervaloAposComando());
    }
    // Only the returned value is expanded; fpRespostaComando keeps the compressed form.
    return ExpandeRepeticoes(fpRespostaComando);
}

// Consumes Retorno block by block, acknowledging each one. On true the block that ended the
// reading is still at the front of Retorno for the caller to examine; on false what remains is an
// incomplete tail, to be completed by the next bytes and passed in again.
bool TZIVoECFSwedaSTX::VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite)
{
    for (;;) {
        if (Retorno.size() < 5)
            return false;
        const qsizetype inicio = Retorno.indexOf(STX);
        if (inicio < 0)
            return false;
        Retorno.remove(0, inicio);
        const qsizetype e = Retorno.indexOf(ETX);
        // The block is complete only when the check byte after the ETX has arrived too; until then
        // nothing is acknowledged.
        if (e < 0 || e + 1 >= Retorno.size())
            return false;

        const QByteArray bloco = Retorno.left(e + 2);
        const quint8 seq = quint8(bloco.at(1));
        const QByteArray tarefa = bloco.mid(2, 2);
        const char tipo = TipoBloco(bloco);
        const int codigo = CodigoBloco(bloco);
        // Each complete block, even one discarded below, renews the deadline, so a long operation
        // that keeps reporting progress does not time out.
        TempoLimite = Agora().addSecs(TimeOut());
        GravaLog("                TimeOut estendido");

        QString nota;
        bool candidato = true;
        // A block answering an earlier command is acknowledged but not kept. "!" blocks are exempt
        // because they are considered whatever their sequence byte.
        if (seq != fsSEQ && tipo != '!') {
            candidato = false;
            nota = QStringLiteral("Sequencia diferente da enviada (") + QString::number(fsSEQ) + u')';
        }
        if (tipo == '!') {
            // Progress events neither end the reading nor enter the reply. Since 0 is in the list
            // and CodigoBloco gives 0 for a code that is not a number, an "!" block with an
            // unreadable code is passed over too.
            if (std::find(std::begin(EventosProgresso), std::end(EventosProgresso), codigo) !=
                std::end(EventosProgresso))
                candidato = false;
            if (codigo == 217)
                fsPoucoPapel = true;
            GravaLog(Log(QStringLiteral("                Alteração de Estado: ") + QString::number(codigo) + u'-' +
                         DescricaoErro(codigo)));
        }

        char resposta = ACK;
        // Only blocks that still matter have their sum verified; the others are acknowledged as
        // they are. The first four bad sums are answered with NAK and the fifth throws. The
        // counter restarts with each command and at activation, but not in VerificaFimImpressao.
        if (candidato && CalculaDigito(bloco.left(bloco.size() - 1)) != bloco.at(bloco.size() - 1)) {
            if (fsFalhasRX > 3)
                throw EZIVoECFSemResposta(QStringLiteral("Erro no digito Verificador da Resposta.\r\nFalha: ") +
                                          QString::number(fsFalhasRX));
            nota = QStringLiteral("Erro no CheckSum, NACK retornado");
            ++fsFalhasRX;
            resposta = NAK;
            candidato = false;
        }

        Device()->EnviaString(QByteArray(1, resposta));
        GravaLog(Log(QStringLiteral("   ") + Hora() + QStringLiteral(" RX <- (Bloco) = ")) + TraduzLog(bloco));
        GravaLog(Log(QStringLiteral("                TX -> ACK = ") + QString::number(int(resposta)) +
                     QStringLiteral(" Falha: ") + QString::number(fsFalhasRX)));

        // Data blocks are collected here as well, though only "+", "-" or an "!" that is not
        // progress ends the reading.
        if (candidato)
            fsRespostasComando += bloco;
        bool final = false;
        if (resposta == ACK) {
            // An error block cancels the wait for printing even when its sequence byte is not the
            // current one, because candidato is not consulted here.
            if (tipo == '-')
                SetAguardaImpressao(false);
            if (candidato && (tipo == '+' || tipo == '-'))
                final = true;
            else if (candidato && tipo == '!') {
                final = true;
                nota = QStringLiteral("Bloco \"!\" considerado");
            }
        }
        // The final block is left in Retorno on purpose: VerificaFimImpressao reads the status and
        // the code from its first positions.
        if (!final) {
            if (tipo == '+' || tipo == '-')
                nota += QStringLiteral(" - Bloco removido:");
            Retorno.remove(0, bloco.size());
        }
        if (!nota.isEmpty())
            GravaLog(Log(QStringLiteral("         VerificaFimLeitura, ") + nota + QStringLiteral(" Seq:") +
                         QString::number(seq) + QStringLiteral(" Tipo:") + QChar::fromLatin1(tipo) +
                         QStringLiteral(" Tarefa:") + QString::fromLatin1(tarefa) + QStringLiteral(" Erro:") +
                         QString::number(codigo) + QStringLiteral(" - Bloco:")) +
                     TraduzLog(bloco));
        if (final)
            return true;
    }
}

bool TZIVoECFSwedaSTX::VerificaFimImpressao(QDateTime& TempoLimite)
{
    // A printer off line is reported as not finished, after a short pause that keeps the caller
    // from polling in a tight loop.
    if (!EmLinha(1)) {
        Dorme(100);
        GravaLog("         VerificaFimImpressao: ECF fora de linha");
        return false;
    }
    try {
        TZIVoDevice* dev = Device();
        // The poll sends its own "34" frame instead of going through EnviaComando_ECF, so
        // fpComandoEnviado is left alone and an error code throws nothing. It does advance fsSEQ,
        // which makes VerificaFimLeitura expect the reply to this frame.
        const QByteArray quadro = MontaQuadro("34");
        dev->Limpar();
        dev->EnviaString(quadro);
        GravaLog("   " + Log(Hora()) + " TX -> (Status) " + TraduzLog(quadro));
        int ack = 0;
        try {
            ack = dev->LeByte(TimeOut() * 1000);
        } catch (const Exception&) {
            ack = 0;
        }
        GravaLog("   " + Log(Hora()) + " RX <- ACK = " + QByteArray::number(ack));
        if (ack != ACK)
            return false;
        GravaLog("                OK... Aguardando Bloco");
        QByteArray buffer;
        bool final = false;
        int vazias = 0;
        // Gives up after 30 consecutive reads that bring nothing or fail; any data starts the
        // count again.
        while (!final && vazias < 30) {
            TempoLimite = Agora().addSecs(TimeOut());
            QByteArray lido;
            try {
                lido = dev->LeString(200);
            } catch (const Exception&) {
            }
            if (lido.isEmpty()) {
                ++vazias;
                continue;
            }
            vazias = 0;
            buffer += lido;
            final = VerificaFimLeitura(buffer, TempoLimite);
        }
        if (!final)
            return false;
        fsPoucoPapel = (ByteStatus(buffer, 1) & 0x20) != 0;
        // An error code also ends the wait. The block is left in fpRespostaComando so that the
        // code can be read from it.
        if (StrToIntDef(QString::fromLatin1(buffer.mid(5, 4)), 0) != 0) {
            fpRespostaComando = buffer;
            return true;
        }
        // The byte at index 10 is the second state letter, the one Estado also reads. Printing is
        // over when it is one of these five; with E, which Estado reports as a report in progress,
        // the poll goes on.
        return buffer.size() > 10 && QByteArrayLiteral("ACDGI").contains(buffer.at(10));
    } catch (const Exception& E) {
        // Failures, including too many bad check bytes, only mean "not finished yet", so none of
        // these exceptions leaves the poll.
        GravaLog(Log(QStringLiteral("         VerificaFimImpressao: Exception:") + E.Message()));
        return false;
    }
}

int TZIVoECFSwedaSTX::ByteStatus(const QByteArray& Resposta, int Qual)
{
    // Zero-based indexes 11 and 12. A reply too short gives 0, which callers read as all flags
    // off.
    const int i = 10 + Qual;  // positions 12 and 13
    return i < Resposta.size() ? quint8(Resposta.at(i)) : 0;
}

// ---- information registers

QByteArray TZIVoECFSwedaSTX::RetornaInfoECF(const QString& Registrador)
{
    // A register is read from the printer once and then served from the cache until a command not
    // starting with "34" empties it.
    const int i = fsCache34->AchaSecao(Registrador);
    if (i >= 0)
        return fsCache34->GetObject(i)->Dados;
    const QByteArray r = EnviaComando(Registrador.isEmpty() ? QByteArray("34") : "34|" + Registrador.toLatin1());
    // Nine bytes precede the data (STX, sequence, task, type, code) and two follow it (ETX, sum).
    // A 20-byte reply thus yields the 9 bytes at indexes 9 to 17. Another task or a reply of 11
    // bytes or less gives an empty content.
    const QByteArray dados = r.mid(2, 2) == "34" && r.size() > 11 ? r.mid(9, r.size() - 11) : QByteArray();
    GravaLog("   Registrador: " + Registrador.toLatin1() + " Retorno: " + dados, true);
    // Registers with I8 in the name are read afresh each time. The others are stored even when
    // empty, so an empty answer is not asked for again until the cache is cleared. The cache takes
    // ownership of the object.
    if (!Registrador.contains(QLatin1String("I8")))
        fsCache34->Add(new TZIVoECFSwedaInfo34{Registrador, dados});
    return dados;
}

// ---- state

TZIVoECFEstado TZIVoECFSwedaSTX::Estado()
{
    fpEstado = estNaoInicializada;
    if (!Ativo())
        return fpEstado;
    // From here on, a short reply or a combination of letters not handled below leaves the state
    // as unknown.
    fpEstado = estDesconhecido;
    const QByteArray r = EnviaComando("34");
    if (r.mid(2, 2) != "34" || r.size() < 18)
        return fpEstado;
    const char primeira = r.at(9), segunda = r.at(10);
    const int b2 = ByteStatus(r, 2);
    if (primeira == 'A') {
        switch (segunda) {
        case 'A': fpEstado = estLivre; break;
        case 'C':
            // Payment is tested before sale, so with both bits set the state is payment. With
            // neither set it remains unknown.
            if (b2 & 0x20)
                fpEstado = estPagamento;
            else if (b2 & 0x10)
                fpEstado = estVenda;
            break;
        case 'D': fpEstado = estNaoFiscal; break;
        case 'E':
        case 'G':
        case 'I': fpEstado = estRelatorio; break;
        default: break;
        }
    } else if (primeira == 'B')
        fpEstado = estBloqueada;
    else if (primeira == 'C')
        fpEstado = estRequerZ;
    return fpEstado;
}

bool TZIVoECFSwedaSTX::GavetaAberta()
{
    const QByteArray r = EnviaComando("34");
    // The size check guarantees that index 11, the first status byte, exists; bit 0x04 of it is
    // the drawer.
    return r.mid(2, 2) == "34" && r.size() >= 12 && (ByteStatus(r, 1) & 0x04);
}

bool TZIVoECFSwedaSTX::PoucoPapel()
{
    // Asks the printer now instead of trusting fsPoucoPapel, which only reflects the last
    // exchange.
    const QByteArray r = EnviaComando("34");
    return r.mid(2, 2) == "34" && r.size() >= 12 && (ByteStatus(r, 1) & 0x20);
}

// ---- activation

void TZIVoECFSwedaSTX::Ativar()
{
    // Checked before the base activation, so a wrong port throws with nothing to undo.
    if (!PortaSerial())
        throw EZIVoECFErro(QStringLiteral("A impressora: ") + ModeloStr() +
                           QStringLiteral(" requer\r\nPorta Serial:  (COM1, COM2, COM3, ...)"));
    TZIVoECFClass::Ativar();
    // Clears what a previous activation left, above all the cached registers, which may describe
    // another printer. fsSEQ is not reset: the sequence simply continues.
    fsVerProtocolo.clear();
    fsSubModelo.clear();
    fsApplicationPath = PastaPrograma();
    fsCache34->Clear();
    fsRespostasComando.clear();
    fsFalhasRX = 0;
    fsPoucoPapel = false;
    fpColunas = 56;
    fpMFD = true;
    fpTermica = true;
    try {
        SetComandoLOG("RetornaInfoECF(I1)");
        // The version is the single character at index 81 of I1. If it is missing, the printer has
        // not answered as expected and activation fails.
        fsVerProtocolo = Trim(QString::fromLatin1(RetornaInfoECF(QStringLiteral("I1")).mid(81, 1)));
        if (fsVerProtocolo.isEmpty())
            throw EZIVoECFNaoInicializado(QStringLiteral("Erro inicializando a impressora ") + ModeloStr());

        SetComandoLOG("RetornaInfoECF(H2)");
        const QByteArray h2 = RetornaInfoECF(QStringLiteral("H2"));
        int precos = 0;
        // The second flag counts only when the first is "S": "SS" gives 3 price decimals, "S"
        // followed by anything else gives 2, and the rest give 0.
        if (h2.mid(9, 1) == "S") {
            precos = 2;
            if (h2.mid(10, 1) == "S")
                ++precos;
        }
        fpDecimaisPreco = precos;
        SetComandoLOG("RetornaInfoECF(U2)");
        // If the first character is not a digit, the current number of quantity decimals is kept.
        fpDecimaisQtd = StrToIntDef(QString::fromLatin1(RetornaInfoECF(QStringLiteral("U2")).left(1)), fpDecimaisQtd);

        SetComandoLOG("RetornaInfoECF(R2)");
        const QByteArray r2 = RetornaInfoECF(QStringLiteral("R2"));
        bool ok1 = false, ok2 = false;
        // The flag at index 35 selects which of two character widths applies: "A" the one at index
        // 36, anything else the one at index 40.
        const int caractere = QString::fromLatin1(r2.mid(r2.mid(35, 1) == "A" ? 36 : 40, 2)).trimmed().toInt(&ok1);
        const int linha = QString::fromLatin1(r2.mid(44, 4)).trimmed().toInt(&ok2);
        // Columns are the line width divided by the character width, rounded down: 576 / 12 gives
        // 48. The test for a positive width comes first to avoid dividing by zero, and unusable
        // values leave the default of 56.
        if (ok1 && ok2 && caractere > 0 && linha / caractere > 0)
            fpColunas = linha / caractere;
    } catch (...) {
        // The base class is already active at this point, so any failure while reading the
        // registers must undo that before the exception goes on to the caller.
        Desativar();
        throw;
    }
}
