// The ESC/ECF driver's blocks and link: the command frame, the reply and status blocks,
// the error texts, and the exchange over the serial port or through InterfaceEpson.dll.

#include "ZIVoECFEscECF.h"

#include "BibliotecaDinamica.h"
#include "BibliotecaNaPorta.h"
#include "CodePage.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECFDaruma.h"
#include "ZIVoECFEpson.h"
#include "ProtocoloSerial.h"

#include <QScopeGuard>

#include <cmath>

namespace {
// Turns commands into frames, carries them to the printer and turns the answers into fields,
// parameters or an error. The driver's one command block and one reply block are shared by both
// transports. The serial one agrees on a sequence number, sends the frame, and lets
// VerificaFimLeitura judge the bytes received so far, asking for status until the last block is
// in. The library one hands over the parameters as text and fills the reply block itself. In both,
// a category other than 0 goes through MontarMensagemErro to TrataErro.
const char SOH = 0x01;
const int MaxArea = 512;
const QString NomeInterfaceEpson = QStringLiteral("InterfaceEpson.dll");

// Log lines mix text with raw frame bytes, so the text is turned into bytes before the two are
// joined.
QByteArray Log(const QString& Texto) { return CodificaPagina(Texto, cpSistema); }

// The checksum of both directions: the byte sum modulo 256, so 0xFF and 0x02 give 1. The cast to
// quint8 keeps bytes from 0x80 up from counting as negative where char is signed.
quint8 Soma(const QByteArray& Bytes)
{
    quint32 s = 0;
    for (char c : Bytes)
        s += quint8(c);
    return quint8(s % 256);
}

// ---- the error table

struct TMotivo {
    // Compared with the first byte of RET; the same number means something else in each category.
    int Codigo;
    const char* Texto;
};
struct TCategoria {
    int Codigo;
    const char* Nome;
    // An initializer_list only refers to its elements. They live as long as the static table
    // below; a category built inside a function must not be kept after it returns.
    std::initializer_list<TMotivo> Motivos;
};

// Texts that several categories share. The number in the name is the motive code in category 5;
// other categories may number the same text differently, as CF8 is motive 8 in category 5 but 7 in
// category 6.
const char* const CF1 = "Comando enviado não pode ser executado, pois existe um Cupom Fiscal aberto.";
const char* const CF2 = "Comando enviado não pode ser executado, pois existe um Comprovante Não Fiscal aberto.";
const char* const CF3 =
    "Comando enviado não pode ser executado, pois existe um Comprovante de Crédito ou Débito aberto.";
const char* const CF4 =
    "Comando enviado não pode ser executado, pois existe um Estorno de Comprovante de Crédito ou Débito aberto.";
const char* const CF5 = "Comando enviado não pode ser executado, pois existe um Relatório Gerencial aberto.";
const char* const CF8 =
    "A quantidade de parcelas somente pode ser especificada para os pagamentos que envolvam meios que aceitem a "
    "emissão de CCD.";
const char* const CF9 = "Limite máximo de pagamentos por documento já foi atingido.";
const char* const CF11 = "Comando não pode ser executado em documento não pago.";
const char* const CF12 = "Comando não pode ser executado após desconto ou acréscimo em Subtotal";
const char* const CF13 = "Comando de acréscimo/desconto já executado.";
const char* const CF14 = "Comando de consumidor já executado no clichê";

// Category 12 has no motives because TrataErro handles it as a whole, and 16 has none because
// MontarMensagemErro gets its texts from the manufacturer's own tables.
const TCategoria Categorias[] = {
    {1, "Comando Inválido", {{1, "O comando enviado para a impressora não existe no Software Básico"}}},
    {2,
     "Erro em parâmetro do comando",
     {{1, "Conteúdo de parâmetro inválido no comando."},
      {2, "Falta parâmetro no comando"},
      {3, "Excesso de parâmetros no comando"},
      {4, "COO inicial maior que COO final."},
      {5, "CRZ inicial maior que CRZ final"},
      {6, "Data inicial maior que Data final"}}},
    {3, "Overflow de capacidade", {{1, "Excedeu a capacidade máxima do totalizador."}}},
    {4,
     "Erro de contexto",
     {{1, "Comando só pode ser executado em intervenção"},
      {2, "Comando não pode ser executado em intervenção"},
      {3, "Comando não pode ser executado localmente"},
      {4, "Comando não pode ser executado remotamente"}}},
    {5,
     "Erro em Cupom Fiscal",
     {{1, CF1},
      {2, CF2},
      {3, CF3},
      {4, CF4},
      {5, CF5},
      {6, "Comando enviado não pode ser executado, pois o ECF está em repouso."},
      {7, "A quantidade máxima de itens em um Cupom Fiscal foi ultrapassada."},
      {8, CF8},
      {9, CF9},
      {10, "Cancelamento de um Cupom Fiscal somente será permitido após o estorno de todos os CCDs emitidos."},
      {11, CF11},
      {12, CF12},
      {13, CF13},
      {14, CF14}}},
    {6,
     "Erro em Comprovante Não Fiscal",
     {{1, CF1},
      {2, CF2},
      {3, CF3},
      {4, CF4},
      {5, CF5},
      {6, "A quantidade máxima de itens em um Comprovante Não Fiscal foi ultrapassada."},
      {7, CF8},
      {8, CF9},
      {9, "Cancelamento de um Comprovante Não Fiscal somente será permitido após o estorno de todos os CCDs emitidos."},
      {10, CF11},
      {11, CF12},
      {12, CF13},
      {13, CF14}}},
    {7,
     "Erro em Relatório Gerencial ou CCD",
     {{1, CF1},
      {2, CF2},
      {3, CF3},
      {4, CF4},
      {5, CF5},
      {6, "Não existe CCD para o pagamento especificado."},
      {7, "CCD especificado já foi impresso."},
      {8, "CCD especificado já foi re-impresso"},
      {9, "CCD especificado já foi estornado."},
      {10, "CDD não especificado no estorno não foi impresso"},
      {11, "limite máximo de CCD’s por cupom foi excedido."},
      {12, "Comando enviado não pode ser executado dentro de CCD"},
      {13, "Documento anterior diferente de Cupom Fiscal e Comprovante Não fiscal."},
      {14, "Envio de texto genérico para CCD ou Relatório Gerencial já fechado."}}},
    {8, "Erro em Redução Z", {{1, "Redução Z pendente ou já realizada na data"}}},
    {9,
     "Integridade",
     {{1, "Memória Fiscal inicializada em outro ECF"},
      {2, "Memória de Fita Detalhe inicializada em outro de ECF."},
      {3, "Marca do ECF, Tipo ou Modelo incompatível com o gravado na Memória Fiscal."},
      {4, "Número de série da MF diferente do gravado na MFD."},
      {5, "Não foi localizado o número de série na MF."},
      {6, "Não foi localizado na MF o registro do BR."},
      {7, "Não foi localizado na MF o Símbolo da moeda."},
      {8, "Não foram localizados na MF os símbolos de criptografia do GT."},
      {9, "Não foi localizado na MF o CNPJ/ IE ou IM do usuário"},
      {10, "Versão do Software básico inválida."},
      {11, "Memória Fiscal foi desconectada."},
      {12, "MFD foi desconectada"},
      {13, "Erro de gravação na Memória fiscal."},
      {14, "Erro de gravação na MFD"},
      {15, "Erro na recuperação de dados da MF."},
      {16, "Erro na recuperação de dados da MFD"},
      {17, "Checksum inválido no comando recebido pelo ECF."}}},
    {10, "Cheque/CMC-7", {{1, "Documento não inserido"}}},
    {11, "Autenticação", {{1, "Excedida a quantidade permitida."}, {2, "Não permitida na condição"}}},
    {12, "Sem Papel", {}},
    {13,
     "Relógio",
     {{1, "Qualquer alteração do relógio não permitida."},
      {2, "Entrada ou saída de verão não permitida"},
      {3, "Relógio com data/hora anterior ao último documento gravado na MFD."},
      {4, "Data/hora do relógio inválida"}}},
    {14,
     "Programação",
     {{1, "Índice de alíquota de ICMS já existente."},
      {2, "Índice de alíquota de ISSQN já existente  "},
      {3, "Índice de ISSQN não permitido."},
      {4, "Índice de Meio de pagamento já existente"},
      {5, "Índice de Não Fiscal já existente."},
      {6, "Índice de relatório gerencial já existente"},
      {7, "Excedida a quantidade máxima"}}},
    {15,
     "Protocolo",
     {{1, "Caractere de controle inválido no comando recebido pelo ECF."},
      {2, "Checksum inválido no comando recebido pelo ECF"}}},
    {16, "Erro específico do Fabricante", {}},
};
}  // namespace

// ---- the command block

void TZIVoECFEscECFComando::SetCMD(quint8 Valor)
{
    // Starts a new command, so it must come before SetEXT, the time-out and the parameters, all of
    // which it wipes. The sequence number stays, as it runs on from one command to the next.
    fsCMD = Valor;
    fsEXT = 0;
    fsTimeOut = 0;
    fsParams.clear();
}

// Keeps parameters printable while they are stored: bytes below 0x20 and from 0x80 up become \x
// and two hex digits, so a line feed is held as \x0A. AreaParametros turns them back into single
// bytes.
QByteArray TZIVoECFEscECFComando::Escapa(const QByteArray& Bytes)
{
    QByteArray r;
    r.reserve(Bytes.size());
    for (char c : Bytes) {
        const quint8 b = quint8(c);
        if (b < 0x20 || b >= 0x80)
            r += "\\x" + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
        else
            r += c;
    }
    return r;
}

QByteArray TZIVoECFEscECFComando::Desescapa(const QByteArray& Texto)
{
    QByteArray r;
    r.reserve(Texto.size());
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        // The whole four-character escape must fit in the rest of the text; anything incomplete or
        // not hexadecimal is copied as it stands.
        if (Texto.at(i) == '\\' && i + 3 < Texto.size() && Texto.at(i + 1) == 'x') {
            bool ok = false;
            const int b = Texto.mid(i + 2, 2).toInt(&ok, 16);
            if (ok && Texto.mid(i + 2, 2).size() == 2) {
                r += char(b);
                // Three here and one from the loop step over the four characters of the escape.
                i += 3;
                continue;
            }
        }
        r += Texto.at(i);
    }
    return r;
}

void TZIVoECFEscECFComando::AddParamString(const QByteArray& AString)
{
    QByteArray p = Escapa(AString);
    // Trailing blanks are dropped after escaping, so control bytes at the end survive. A parameter
    // of blanks only becomes empty but is still added, which keeps the positions of those after
    // it.
    while (p.endsWith(' '))
        p.chop(1);
    fsParams.append(p);
}

void TZIVoECFEscECFComando::AddParamInteger(qint64 AInteger) { AddParamString(QByteArray::number(AInteger)); }

void TZIVoECFEscECFComando::AddParamDouble(double ADouble, int Decimais)
{
    // Rounding to nine places before the cut repairs binary fractions: 1.15 with two decimals
    // multiplies to 114.99999999999999 and must give 115. Real extra digits are still cut, so
    // 1.159 gives 115 as well.
    const double produto = ADouble * std::pow(10.0, Decimais);
    const double v = TruncaDecimais(ArredondaDecimais(produto, 9, raMeioAcima), 0);
    AddParamInteger(qint64(std::llround(v)));
}

void TZIVoECFEscECFComando::AddParamDateTime(const QDateTime& ADateTime, QChar Tipo, const QByteArray& FlagHV)
{
    // D sends the date only, H or T the time only, anything else both. For 5 March 2024 at
    // 14:07:09, D gives 05032024 and H gives 140709.
    QString mascara = QStringLiteral("ddmmyyyyhhnnss");
    if (Tipo == u'D')
        mascara = QStringLiteral("ddmmyyyy");
    else if (Tipo == u'H' || Tipo == u'T')
        mascara = QStringLiteral("hhnnss");
    // The flag belongs to the same parameter, right behind the digits and without a separator.
    AddParamString(FormatDateTime(mascara, ADateTime).toLatin1() + FlagHV);
}

QByteArray TZIVoECFEscECFComando::AreaParametros() const
{
    QByteArray area;
    // Each parameter is closed by a bar, the last one too; a command without parameters has an
    // empty area.
    for (const QByteArray& p : fsParams)
        area += Desescapa(p) + '|';
    return area;
}

QByteArray TZIVoECFEscECFComando::Comando() const
{
    // Code 255 only says that the real command is in the extension, so an extension of 0 would
    // name none.
    if (fsCMD == 255 && fsEXT == 0)
        throw EZIVoECFErro(QStringLiteral("Para comandos 255, EXT deve ser especificado"));
    // The limit applies to the raw bytes, with escapes undone and the bars counted: a single
    // parameter of 511 bytes fits exactly.
    const QByteArray area = AreaParametros();
    // A cut area would reach the printer as another command: refused before it goes.
    if (area.size() > MaxArea)
        throw EZIVoECFCMDInvalido(QStringLiteral("Parâmetros do comando EscECF excedem 512 bytes"));
    QByteArray dados;
    dados += char(fsSEQ);
    dados += char(fsCMD);
    dados += char(fsEXT);
    // The size goes low byte first: an area of 300 bytes is sent as 0x2C 0x01.
    dados += char(area.size() & 0xFF);
    dados += char((area.size() >> 8) & 0xFF);
    dados += area;
    // The checksum covers everything from the sequence number to the end of the area; the leading
    // SOH is not part of it.
    return SOH + dados + char(Soma(dados));
}

// ---- RET and the reply block

void TZIVoECFEscECFRET::SetRET(const QByteArray& Valor)
{
    // An equal value returns before the length test, so an empty RET is accepted on a cleared
    // block. SetResposta depends on this for an answer that is only a control byte.
    if (Valor == fsRET)
        return;
    if (Valor.size() < 4)
        throw EZIVoECFErro(QStringLiteral("RET deve ter tamanho de 4 bytes"));
    fsRET = Valor;
    fsECF = quint8(Valor.at(0));
    fsFisco = quint8(Valor.at(1));
    fsSPR = quint8(Valor.at(2));
    fsFabricante = quint8(Valor.at(3));
}

void TZIVoECFEscECFRET::SetBytes(quint8 AECF, quint8 AFisco, quint8 ASPR, quint8 AFabricante)
{
    fsECF = AECF;
    fsFisco = AFisco;
    fsSPR = ASPR;
    fsFabricante = AFabricante;
    // Starting from an empty QByteArray makes the additions append bytes; char values alone would
    // be summed as integers.
    fsRET = QByteArray() + char(AECF) + char(AFisco) + char(ASPR) + char(AFabricante);
}

void TZIVoECFEscECFRET::Clear()
{
    fsECF = fsFisco = fsSPR = fsFabricante = 0;
    fsRET.clear();
}

void TZIVoECFEscECFResposta::Clear(bool ClearParams)
{
    fsRET.Clear();
    fsSEQ = 5;
    fsCMD = fsEXT = fsCAT = 0;
    fsTBR = 0;
    fsBRS.clear();
    fsCHK = 0;
    // Parameters are kept unless the caller asks otherwise, because a long answer comes in several
    // blocks and each one adds its own to the list.
    if (ClearParams)
        fsParams.clear();
}

void TZIVoECFEscECFResposta::SetResposta(const QByteArray& Valor)
{
    // Runs once per block received. The fields describe the latest block only, while the
    // parameters gather until EnviaComando_ECF clears them before the next command.
    Clear(false);
    if (Valor.isEmpty())
        return;
    // The short form has no data: control byte, category, then the four RET bytes. A lone control
    // byte gives category 0.
    if (Valor.size() == 6 || Valor.at(0) == DC1 || Valor.at(0) == NAK) {
        fsResposta = Valor;
        fsCAT = Valor.size() > 1 ? quint8(Valor.at(1)) : 0;
        fsRET.SetRET(Valor.mid(2, 4));
        return;
    }
    // Eleven bytes of header and one of checksum are the least a block can have, with no data at
    // all.
    if (Valor.size() < 12)
        throw EZIVoECFSemResposta(
            QStringLiteral("Tamanho de Resposta muito curto: %1 bytes").arg(Valor.size()));
    fsResposta = Valor;
    fsSEQ = quint8(Valor.at(1));
    fsCMD = quint8(Valor.at(2));
    fsEXT = quint8(Valor.at(3));
    fsCAT = quint8(Valor.at(4));
    fsRET.SetRET(Valor.mid(5, 4));
    // Low byte first, as in the command: 0x2C 0x01 means 300 bytes of data.
    fsTBR = quint8(Valor.at(9)) + 256 * quint8(Valor.at(10));
    fsBRS = Valor.mid(11, fsTBR);
    // In a block cut short the checksum's place lies beyond the end, so 0 is taken instead of
    // reading there.
    fsCHK = 11 + fsTBR < Valor.size() ? quint8(Valor.at(11 + fsTBR)) : 0;
    // From the sequence number to the last data byte, without the SOH. The parameters are split
    // only after this test, so a damaged block adds none to the list.
    const quint8 calculado = Soma(Valor.mid(1, 10 + fsTBR));
    if (calculado != fsCHK)
        throw EZIVoECFSemResposta(
            QStringLiteral("Erro CHK Resposta. Calculado:%1 Recebido:%2").arg(calculado).arg(fsCHK));
    qsizetype inicio = 0;
    // A closing bar adds no empty parameter, but two bars in a row do: "A||B|" gives A, an empty
    // one and B. Text after the last bar still counts as a parameter.
    while (inicio < fsBRS.size()) {
        const qsizetype barra = fsBRS.indexOf('|', inicio);
        if (barra < 0) {
            fsParams.append(fsBRS.mid(inicio));
            break;
        }
        fsParams.append(fsBRS.mid(inicio, barra - inicio));
        inicio = barra + 1;
    }
}

QByteArray TZIVoECFEscECFResposta::Campo(int Indice) const
{
    if (Indice < 0 || Indice >= fsParams.size())
        throw EZIVoECFErro(QStringLiteral("Índice de lista fora dos limites (%1)").arg(Indice));
    return fsParams.at(Indice);
}

// ---- the error text

QString TZIVoECFEscECF::MontarMensagemErro(const TZIVoECFEscECFResposta& Resposta) const
{
    const int cat = Resposta.CAT();
    // The motive is the first byte of RET, whatever the category.
    const int motivo = Resposta.RET().ECF();
    QString nome;
    QString texto;
    for (const TCategoria& c : Categorias) {
        if (c.Codigo != cat)
            continue;
        nome = QString::fromUtf8(c.Nome);
        for (const TMotivo& m : c.Motivos)
            if (m.Codigo == motivo)
                texto = QString::fromUtf8(m.Texto);
    }
    // Epson's text depends on the SPR byte as well as on the motive. For other makes in this
    // category the message has the number alone.
    if (cat == 16) {
        if (IsEpson())
            texto = DescricaoRetornoEpson(Resposta.RET().SPR(), quint8(motivo));
        else if (IsDaruma())
            texto = DescricaoErroEscECFDaruma(cat, motivo);
    }
    // Never empty, even for an unknown category, which only lacks its name; EnviaComando_ECF takes
    // a non-empty text as the sign of an error. Example: category 12 with motive 0 gives
    // "Categoria: 12-Sem Papel" and "Motivo: 0".
    QString r = QStringLiteral("Categoria: %1-%2\r\nMotivo: %3").arg(cat).arg(nome).arg(motivo);
    if (!texto.isEmpty())
        r += u'-' + texto;
    return r;
}

// ---- the serial link

void TZIVoECFEscECFProtocolo::Ativar()
{
    TZIVoECFEscECF& ecf = *fpECFEscECF;
    TZIVoDevice* dev = ecf.Device();
    if (!ecf.PortaSerial())
        throw EZIVoECFErro(QStringLiteral("A impressora: %1 requer\r\nPorta Serial:  (COM1, COM2, COM3, ...)")
                               .arg(ecf.ModeloStr()));
    ecf.AtivarDispositivo();
    // The configured handshake is tried first, then DTR/DSR, then none. A printer still off line
    // raises no error here; the synchronisation below is tried all the same.
    if (!ecf.EmLinha(ecf.TimeOut())) {
        if (dev->HandShake() != hsDTR_DSR)
            dev->SetHandShake(hsDTR_DSR);
        if (!ecf.EmLinha(ecf.TimeOut()) && dev->HandShake() != hsNenhum)
            dev->SetHandShake(hsNenhum);
    }
    // Sincronizar does nothing while this is true, so it must be cleared for a new connection to
    // fetch the printer's sequence number.
    fsSincronizou = false;
    fsTentativasSincronizacao = 0;
    fsTimeOutStatus = QDateTime();
    ecf.RespostasComando().clear();
    Sincronizar();
}

// The qualified name runs the base class version directly, past any override in the driver.
void TZIVoECFEscECFProtocolo::Desativar() { fpECFEscECF->TZIVoECFClass::Desativar(); }

// Asks the printer for its sequence number, unless that is already known. After six failed tries
// it returns without an error and fsSincronizou stays false, so the next command tries again.
void TZIVoECFEscECFProtocolo::Sincronizar()
{
    TZIVoECFEscECF& ecf = *fpECFEscECF;
    TZIVoDevice* dev = ecf.Device();
    fsFalhas = 0;
    while (!fsSincronizou && fsFalhas <= 5) {
        ecf.GravaLog(QByteArray("    Sincronismo TX -> ") + SYN, true);
        QByteArray rx;
        if (dev) {
            dev->EnviaString(QByteArray(1, SYN));
            try {
                rx = dev->LeString(2000, 2);
            } catch (const Exception&) {
                // Silence counts as one more failed try, not as an error of the command.
                rx.clear();
            }
        }
        ecf.GravaLog("    Sincronismo RX <- " + rx, true);
        if (rx.size() == 2 && rx.at(0) == SYN) {
            // The answer is SYN and the printer's number, and the next command must carry the one
            // after it. The cast wraps 255 round to 0.
            ecf.EscECFComando().SetSEQ(quint8(quint8(rx.at(1)) + 1));
            fsSincronizou = true;
        } else {
            ++fsFalhas;
            ecf.GravaLog("     Falha SYN: " + QByteArray::number(fsFalhas));
            if (dev)
                dev->Limpar();
            Dorme(100);
        }
    }
}

// Asks for the block numbered fsSPR and empties the buffer for it. Both the one-second status
// timer and the overall deadline start afresh; a caller that must not gain time saves TempoLimite
// and puts it back afterwards.
void TZIVoECFEscECFProtocolo::PedirStatus(QByteArray& Retorno, QDateTime& TempoLimite)
{
    TZIVoECFEscECF& ecf = *fpECFEscECF;
    const QByteArray enq = QByteArray(1, ENQ) + char(fsSPR);
    ecf.GravaLog("         Status TX -> " + enq, true);
    if (TZIVoDevice* dev = ecf.Device())
        dev->EnviaString(enq);
    Retorno.clear();
    fsTimeOutStatus = Agora().addMSecs(1000);
    TempoLimite = Agora().addSecs(ecf.TimeOut());
}

// Sends the same bytes again, sequence number included, and makes the next ACK count as the one
// for the command.
void TZIVoECFEscECFProtocolo::Reenvia()
{
    TZIVoECFEscECF& ecf = *fpECFEscECF;
    ecf.GravaLog("        Reenvio TX -> " + ecf.fpComandoEnviado, true);
    fsACKPendente = true;
    if (TZIVoDevice* dev = ecf.Device())
        dev->EnviaString(ecf.fpComandoEnviado);
}

QByteArray TZIVoECFEscECFProtocolo::InterpretarComando(const QByteArray& ACmd)
{
    // Code and extension are all a command needs; the parameters may be missing.
    if (ACmd.size() < 2)
        throw EZIVoECFErro(QStringLiteral("Comando EscECF inválido"));
    const quint8 cmd = quint8(ACmd.at(0));
    const quint8 ext = quint8(ACmd.at(1));
    // Together the two tests allow an extension with code 255 only, and require one there.
    if (cmd == 255 && ext == 0)
        throw EZIVoECFErro(QStringLiteral("Erro ! CMD = 255 e EXT = 0"));
    if (cmd != 255 && ext != 0)
        throw EZIVoECFErro(QStringLiteral("Erro ! EXT deve ser 0 quando comando <> 255"));
    TZIVoECFEscECFComando& c = fpECFEscECF->EscECFComando();
    c.SetCMD(cmd);
    c.SetEXT(ext);
    const QByteArray resto = ACmd.mid(2);
    if (!resto.isEmpty()) {
        QList<QByteArray> linhas = resto.split('\n');
        // Parameters come one per line. A line break at the end adds no empty parameter, but a
        // blank line in between does: "12", a blank line and "ABC" make three.
        if (linhas.last().isEmpty())
            linhas.removeLast();
        for (QByteArray l : linhas) {
            // Lines may end in CR LF or in LF alone.
            if (l.endsWith('\r'))
                l.chop(1);
            c.AddParamString(l);
        }
    }
    return c.Comando();
}

void TZIVoECFEscECFProtocolo::TrataErro(const QString& Texto)
{
    TZIVoECFEscECF& ecf = *fpECFEscECF;
    const QString msg = QStringLiteral("Erro retornado pela Impressora: %1\r\n\r\n%2").arg(ecf.ModeloStr(), Texto);
    // Out of paper is passed to AvisarSemPapel instead of raising the error here, so when that
    // returns the command ends normally. Callers can't count on this method to throw.
    if (ecf.EscECFResposta().CAT() == 12)
        ecf.AvisarSemPapel();
    else
        throw EZIVoECFSemResposta(msg);
}

QByteArray TZIVoECFEscECFProtocolo::EnviaComando_ECF(const QByteArray& ACmd)
{
    TZIVoECFEscECF& ecf = *fpECFEscECF;
    TZIVoECFEscECFComando& comando = ecf.EscECFComando();
    TZIVoECFEscECFResposta& resposta = ecf.EscECFResposta();
    TZIVoDevice* dev = ecf.Device();

    const int timeOutAnterior = ecf.TimeOut();
    // Also runs when an error leaves the method, so a longer time-out asked for by one command
    // doesn't stay for the next.
    auto fim = qScopeGuard([&] {
        ecf.SetTimeOut(timeOutAnterior);
        fsTentativasSincronizacao = 0;
    });

    fsWAKCounter = 0;
    fsReenviosOcupado = 0;
    fsTimeOutStatus = QDateTime();
    // Must come before the frame is built, because it may set the sequence number that goes into
    // it.
    Sincronizar();
    // An empty ACmd sends what the command block already holds. The retry further down uses this
    // to repeat the same command with a new sequence number.
    if (!ACmd.isEmpty())
        InterpretarComando(ACmd);
    // The parameters have to go here, since the reply blocks only ever add to them.
    resposta.Clear(true);
    const QByteArray frame = comando.Comando();
    if (fsTentativasSincronizacao > 0)
        ecf.GravaLog("         Status TX -> " + frame, true);
    // State of the new exchange: fsACK tells whether the printer has accepted the command,
    // fsACKPendente whether the next ACK is the one for it, and fsSPR which block to ask for.
    fsACK = false;
    fsACKPendente = true;
    fsFalhas = 0;
    fsSPR = 0;
    ecf.fpComandoEnviado.clear();
    ecf.fpRespostaComando.clear();

    // A command can lengthen the wait but not shorten it.
    if (comando.TimeOut() > ecf.TimeOut())
        ecf.SetTimeOut(comando.TimeOut());
    if (dev) {
        dev->SetTimeOutEscrita(2000);
        dev->Limpar();
    }
    // Ends only when TransmitirComando reports success or throws.
    while (ecf.fpComandoEnviado.isEmpty()) {
        if (dev)
            dev->Limpar();
        if (ecf.TransmitirComando(frame))
            ecf.fpComandoEnviado = frame;
    }
    ecf.LerResposta();

    ecf.GravaLog(Log(QStringLiteral("            Resposta: SEQ:%1 CMD:%2 EXT:%3 CAT:%4 RET:")
                         .arg(resposta.SEQ())
                         .arg(resposta.CMD())
                         .arg(resposta.EXT())
                         .arg(resposta.CAT())) +
                     resposta.RET().RET() + " TBR:" + QByteArray::number(resposta.TBR()) + " BRS:\"" +
                     resposta.BRS() + "\" CHK:" + QByteArray::number(resposta.CHK()),
                 true);
    // Moves on even when the printer answered with an error, as that number has been used. It
    // wraps from 255 to 0.
    comando.SetSEQ(quint8(comando.SEQ() + 1));

    QString erro;
    if (resposta.CAT() != 0) {
        try {
            erro = ecf.MontarMensagemErro(resposta);
        } catch (const Exception& E) {
            // An answer that can't be described still becomes an error text, so it isn't taken for
            // success.
            erro = QStringLiteral("Resposta do ECF inválida\r\n") + E.Message();
        }
    }
    if (!erro.isEmpty()) {
        const int motivo = resposta.RET().ECF();
        const bool sincronismo = resposta.CAT() == 15 && motivo == 1;
        const bool daruma140 = ecf.IsDaruma() && resposta.CAT() == 16 && motivo == 140;
        // A bad control character, or Daruma's 140, is met by synchronising again and repeating
        // the command, at most five times; after that it is reported like any other error.
        if ((sincronismo || daruma140) && fsTentativasSincronizacao < 5) {
            if (sincronismo)
                ecf.GravaLog("    Falha SYN - RX <- " + resposta.Resposta(), true);
            else {
                ecf.GravaLog("    Daruma Erro:140 - RX <- " + resposta.Resposta(), true);
                Dorme(200);
            }
            fsSincronizou = false;
            ++fsTentativasSincronizacao;
            // The counter goes up with each nested call, since the guard resets it only when a
            // call returns.
            return EnviaComando_ECF(QByteArray());
        }
        TrataErro(erro);
    } else
        Dorme(ecf.IntervaloAposComando());
    return QByteArray();
}

// Judges the bytes received so far and returns true only when the final block is in. Otherwise it
// may empty the buffer, ask for status, send the command again or move the deadline, so Retorno
// and TempoLimite both come back changed.
bool TZIVoECFEscECFProtocolo::VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite)
{
    TZIVoECFEscECF& ecf = *fpECFEscECF;
    TZIVoECFEscECFComando& comando = ecf.EscECFComando();
    TZIVoECFEscECFResposta& resposta = ecf.EscECFResposta();
    TZIVoDevice* dev = ecf.Device();
    auto logaBloco = [&] { ecf.GravaLog("                RX <- " + Retorno, true); };

    bool completo = false;
    const qsizetype n = Retorno.size();
    if (n > 0) {
        const char b = Retorno.at(0);
        if (b == SOH) {
            // The data size is in bytes 9 and 10, so the length is unknown before eleven bytes are
            // in. With 20 bytes of data the block is complete at 32.
            if (n >= 11) {
                const int tbr = quint8(Retorno.at(9)) + 256 * quint8(Retorno.at(10));
                completo = n >= tbr + 12;
            }
        } else if (b == ACK && fsACKPendente) {
            // The command has been accepted: blocks are asked for from number 0, and a later ACK
            // is out of place.
            fsSPR = 0;
            fsACK = true;
            fsACKPendente = false;
            logaBloco();
            PedirStatus(Retorno, TempoLimite);
        } else if (b == ACK) {
            // An ACK where a status block is due (a line that acknowledges every status
            // request, say) is dropped; the status is asked again a few times, without
            // moving the deadline on, and then the wait runs out.
            logaBloco();
            Retorno.remove(0, 1);
            ++fsFalhas;
            ecf.GravaLog("         Falha: " + QByteArray::number(fsFalhas) + " (ACK fora de hora)");
            if (fsFalhas <= 5) {
                const QDateTime limite = TempoLimite;
                PedirStatus(Retorno, TempoLimite);
                TempoLimite = limite;
            }
        } else if (b == DC1) {
            completo = n >= 6;
            // Busy before any ACK means the command was not taken, so it is sent again after a
            // pause, with a fresh deadline.
            if (completo && !fsACK) {
                logaBloco();
                Dorme(100);
                Reenvia();
                Retorno.clear();
                TempoLimite = Agora().addSecs(ecf.TimeOut());
                completo = false;
            }
        } else if (b == NAK)
            completo = n >= 6;
    }

    if (completo) {
        resposta.SetResposta(Retorno);
        // A block with another number belongs to another command. It is thrown away and the status
        // asked again; from the sixth failure on nothing more is asked and the wait runs out. The
        // short blocks carry no number and skip this test.
        if (Retorno.at(0) == SOH && resposta.SEQ() != comando.SEQ()) {
            const QString msg = QStringLiteral("Sequencia de Resposta (%1)diferente da enviada (%2). Bloco Desprezado")
                                    .arg(resposta.SEQ())
                                    .arg(comando.SEQ());
            ecf.GravaLog(Log(QStringLiteral("              Erro <- ") + msg + QStringLiteral(" - ")) + Retorno, true);
            completo = false;
            Retorno.clear();
            ++fsFalhas;
            ecf.GravaLog("         Falha: " + QByteArray::number(fsFalhas));
            if (fsFalhas <= 5) {
                if (dev)
                    dev->Limpar();
                PedirStatus(Retorno, TempoLimite);
            }
        }
    }

    if (completo) {
        if (Retorno.at(0) == DC1) {
            // Busy answers never move the deadline on: a printer busy for longer than the
            // time-out fails the command. Only the busy loop of commands 22 and 26 on
            // Bematech and Daruma is broken by re-sending the command, a bounded number of
            // times, each with a time-out of its own.
            if (fsWAKCounter > 0 && (comando.CMD() == 22 || comando.CMD() == 26) &&
                (ecf.IsBematech() || ecf.IsDaruma()) && qint64(fsWAKCounter) * 50 >= qint64(ecf.TimeOut()) * 1000 &&
                fsReenviosOcupado < MaxReenviosOcupado) {
                ecf.GravaLog("*** ECF em possível loop infinito: " + QByteArray::number(fsWAKCounter) +
                             " respostas de ocupado. Reenviando o último comando");
                Reenvia();
                Retorno.clear();
                fsWAKCounter = 0;
                ++fsReenviosOcupado;
                TempoLimite = Agora().addSecs(ecf.TimeOut());
            } else {
                ++fsWAKCounter;
                ecf.GravaLog("                RX <- " + Retorno + " (" + QByteArray::number(fsWAKCounter) + ")", true);
                Dorme(50);
                const QDateTime limite = TempoLimite;
                PedirStatus(Retorno, TempoLimite);
                TempoLimite = limite;
            }
            completo = false;
        } else {
            fsWAKCounter = 0;
            // Category 0 with the lowest bit of the first RET byte clear means more blocks follow:
            // 0 goes on, 1 ends the answer. An error category ends it at once.
            if (Retorno.at(0) == SOH && resposta.CAT() == 0 && (resposta.RET().ECF() & 1) == 0) {
                ecf.GravaLog("     " + ZerosEsquerda(resposta.TBR(), 4).toLatin1() + " bytes RX <- " + Retorno, true);
                // SetResposta has already stored this block's parameters, so the buffer can be
                // emptied for the next one. The new request also renews the deadline, which lets a
                // long answer take more than one time-out in all.
                ++fsSPR;
                PedirStatus(Retorno, TempoLimite);
                completo = false;
            }
        }
    }

    // A second without a complete block after the last request counts as a failure. The timer is
    // invalid until the first status request, so this can't fire before the command is accepted.
    // The failure count is shared with the stray ACK and wrong number cases above.
    if (!completo && fsTimeOutStatus.isValid() && Agora() > fsTimeOutStatus && fsFalhas < 5) {
        ++fsFalhas;
        ecf.GravaLog("         Falha: " + QByteArray::number(fsFalhas));
        if (dev)
            dev->Limpar();
        Dorme(50);
        // For command 26 the first failure only asks for the status again; any other failure sends
        // the whole command.
        if (fsFalhas == 1 && comando.CMD() == 26)
            PedirStatus(Retorno, TempoLimite);
        else {
            Reenvia();
            // Reenvia doesn't touch the status timer; left expired, it would count a new failure
            // on the very next call.
            fsTimeOutStatus = Agora().addMSecs(1000);
        }
    }
    return completo;
}

// ---- the library transport

TZIVoECFEscECFProtocoloEpsonDLL::TZIVoECFEscECFProtocoloEpsonDLL(TZIVoECFEscECF* AECFEscECF)
    : TZIVoECFEscECFProtocolo(AECFEscECF), fsBiblioteca(std::make_unique<TBibliotecaDinamica>())
{
    TZIVoECFEscECF& ecf = *fpECFEscECF;
    auto carrega = [&](auto& Campo, const char* Nome) {
        if (Campo)
            return;
        // Campo is a reference, so its reference has to be removed to get the function pointer
        // type for the cast.
        Campo = reinterpret_cast<std::remove_reference_t<decltype(Campo)>>(
            FuncaoDaBiblioteca(ecf, *fsBiblioteca, ecf.PathDLL(), NomeInterfaceEpson, Nome));
    };
    carrega(xEPSON_Serial_Abrir_Porta, "EPSON_Serial_Abrir_Porta");
    carrega(xEPSON_Serial_Fechar_Porta, "EPSON_Serial_Fechar_Porta");
    carrega(xEPSON_Send_From_FileEX, "EPSON_Send_From_FileEX");
}

// Takes back the hooks set by Ativar. Desativar only closes the port and goes on to the base
// class, so this also covers an object destroyed while active.
TZIVoECFEscECFProtocoloEpsonDLL::~TZIVoECFEscECFProtocoloEpsonDLL() { InstalaGanchos(false); }

void TZIVoECFEscECFProtocoloEpsonDLL::InstalaGanchos(bool Instala)
{
    GanchosDaBiblioteca(fpECFEscECF->Device(), Instala, fsGanchosProprios);
}

void TZIVoECFEscECFProtocoloEpsonDLL::Ativar()
{
    TZIVoECFEscECF& ecf = *fpECFEscECF;
    ecf.SetPaginaDeCodigo(852);
    ecf.GravaLog("   xEPSON_Serial_Abrir_Porta( 115200, 0 )");
    const int r = xEPSON_Serial_Abrir_Porta(115200, 0);
    // Only for the error text; the library is not given this port name.
    const QString porta = ecf.Device() ? ecf.Device()->Porta() : QString();
    if (r != 0)
        throw EZIVoECFErro(
            QStringLiteral("Erro: %1 ao abrir a Porta: %2, usando: %3").arg(r).arg(porta, NomeInterfaceEpson));
    // Only once the library has opened its port, so a failed opening leaves the device without
    // hooks, and before the device is activated, so that it starts with them in place.
    InstalaGanchos(true);
    ecf.AtivarDispositivo();
}

void TZIVoECFEscECFProtocoloEpsonDLL::FecharPorta()
{
    TZIVoECFEscECF& ecf = *fpECFEscECF;
    ecf.GravaLog("   xEPSON_Serial_Fechar_Porta");
    const int r = xEPSON_Serial_Fechar_Porta();
    const QString porta = ecf.Device() ? ecf.Device()->Porta() : QString();
    if (r != 0)
        throw EZIVoECFErro(
            QStringLiteral("Erro: %1 ao Fechar a PortaPorta: %2, usando: %3").arg(r).arg(porta, NomeInterfaceEpson));
}

void TZIVoECFEscECFProtocoloEpsonDLL::Desativar()
{
    // The library's port is closed first; if that fails, the error leaves here and the base class
    // step is not run.
    FecharPorta();
    TZIVoECFEscECFProtocolo::Desativar();
}

// The same contract as the serial version, but without sequence number, checksum or status
// requests: the library takes the command as text and gives back the whole answer in one call.
QByteArray TZIVoECFEscECFProtocoloEpsonDLL::EnviaComando_ECF(const QByteArray& ACmd)
{
    TZIVoECFEscECF& ecf = *fpECFEscECF;
    TZIVoECFEscECFComando& comando = ecf.EscECFComando();
    TZIVoECFEscECFResposta& resposta = ecf.EscECFResposta();
    if (!ACmd.isEmpty())
        InterpretarComando(ACmd);
    resposta.Clear(true);

    // The code goes as two hex digits and each parameter is closed by a bar: command 7 with "1"
    // and "ABC" becomes "07|1|ABC|".
    QByteArray texto = QByteArray::number(comando.CMD(), 16).toUpper().rightJustified(2, '0') + '|';
    for (const QByteArray& p : comando.Params())
        texto += TZIVoECFEscECFComando::Desescapa(p) + '|';
    // The library receives a C string, which a zero byte would end early, so zeros travel as a
    // marker.
    texto.replace(QByteArray(1, '\0'), "[NULL]");

    // The call is given no buffer size, so the buffer must be large enough for the longest answer.
    QByteArray buffer(65540, '\0');
    ecf.GravaLog("   xEPSON_Send_From_FileEX -> " + texto, true);
    const int r = xEPSON_Send_From_FileEX(texto.constData(), buffer.data());
    ecf.fpComandoEnviado = texto;
    QByteArray resp = buffer.left(65537);
    // The answer ends at the first zero byte; blanks and control characters before it are then
    // removed, so that they don't end up in the last field.
    const qsizetype nulo = resp.indexOf('\0');
    if (nulo >= 0)
        resp.truncate(nulo);
    while (!resp.isEmpty() && quint8(resp.back()) <= 0x20)
        resp.chop(1);
    ecf.fpRespostaComando = resp;
    ecf.GravaLog("      Resp: " + QByteArray::number(r) + "  Retorno:" + resp, true);
    // A return code other than 0 is an error here only when there is no text. With text, the
    // category in it decides below.
    if (r != 0 && resp.isEmpty())
        throw EZIVoECFErro(QStringLiteral("Erro: %1 ao executar EPSON_Send_From_FileEX").arg(r));

    const QList<QByteArray> campos = resp.split('|');
    // The category and the four RET bytes must be there before anything is stored in the reply
    // block.
    if (campos.size() < 5)
        throw EZIVoECFCMDInvalido(QStringLiteral("Resposta Inválida de EPSON_Send_From_FileEX"));
    auto numero = [](const QByteArray& Campo) {
        bool ok = false;
        const int v = Campo.trimmed().toInt(&ok);
        if (!ok)
            throw EZIVoECFErro(QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(Campo)));
        return v;
    };
    resposta.SetCAT(quint8(numero(campos.at(0))));
    resposta.RET().SetBytes(quint8(numero(campos.at(1))), quint8(numero(campos.at(2))), quint8(numero(campos.at(3))),
                            quint8(numero(campos.at(4))));
    // Finds what follows the fifth bar, to keep the data as one piece next to the split fields:
    // "0|1|0|0|0|ABC|5" leaves "ABC|5", with "ABC" and "5" as parameters. With fewer than five
    // bars it is empty.
    qsizetype pos = 0;
    for (int i = 0; i < 5 && pos >= 0; ++i) {
        pos = resp.indexOf('|', pos);
        if (pos >= 0)
            ++pos;
    }
    resposta.SetBRS(pos >= 0 ? resp.mid(pos) : QByteArray());
    for (int i = 5; i < campos.size(); ++i)
        resposta.Params().append(campos.at(i));

    // As on the serial link, out of paper doesn't throw here, and the pause comes only after a
    // command that succeeded.
    if (resposta.CAT() != 0)
        TrataErro(ecf.MontarMensagemErro(resposta));
    else
        Dorme(ecf.IntervaloAposComando());
    return QByteArray();
}
