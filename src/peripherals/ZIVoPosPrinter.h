#pragma once

// The ESC/POS receipt and kitchen printer component TZIVoPosPrinter. Callers hand it
// text with formatting tags ("<n>" bold, "<ce>...</ce>" centred, ...); it converts the
// text to the printer's code page, turns line breaks into the printer's line feed,
// replaces each tag by the bytes of the command set chosen by Modelo and sends the
// result to its port. It also cuts paper, opens drawers, reads status and
// identification, prints images and prints, stores and erases logos.

#include "Exception.h"
#include "ZIVoDevice.h"
#include "ZIVoECFConfigBarras.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

class QIODevice;
class TZIVoTagProcessor;
class TZIVoPosPrinter;
class TZIVoPosPrinterHook;

// Command set of a printer family.
enum TZIVoPosPrinterModelo {
    ppTexto,        // plain text
    ppEscPosEpson,
    ppEscBematech,
    ppEscDaruma,
    ppEscVox,
    ppEscDiebold,
    ppEscEpsonP2,
    ppCustomPos
};

enum TZIVoPosTipoFonte {
    ftNormal,
    ftCondensado,
    ftExpandido,
    ftNegrito,
    ftSublinhado,
    ftInvertido,
    ftItalico,
    ftFonteB,
    ftAlturaDupla
};

// Scoped: the fiscal printer's TZIVoAlinhamento has values of the same names in
// another order, and both headers meet in the program.
enum class TZIVoPosTipoAlinhamento { alEsquerda, alCentro, alDireita };

// Code page of the printed text.
enum TZIVoPosPaginaCodigo { pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252 };

// Direction of the text in page mode.
enum TZIVoPosDirecao { dirEsquerdaParaDireita, dirTopoParaBaixo, dirDireitaParaEsquerda, dirBaixoParaTopo };

enum TZIVoPosTipoStatus {
    stErro,
    stNaoSerial,
    stPoucoPapel,
    stSemPapel,
    stGavetaAberta,
    stImprimindo,
    stOffLine,
    stTampaAberta,
    stErroLeitura
};

enum TZIVoPosTipoCorte { ctTotal, ctParcial };

// A set of up to 16 members of an enumeration (bit n for the value n).
template <typename E>
class TZIVoConjunto {
public:
    constexpr TZIVoConjunto() = default;
    constexpr TZIVoConjunto(std::initializer_list<E> Membros)
    {
        for (E m : Membros)
            fBits |= Bit(m);
    }
    bool Contem(E Membro) const { return (fBits & Bit(Membro)) != 0; }
    void Inclui(E Membro) { fBits |= Bit(Membro); }
    void Exclui(E Membro) { fBits &= quint16(~Bit(Membro)); }
    void Alterna(E Membro) { fBits ^= Bit(Membro); }
    bool Vazio() const { return fBits == 0; }
    quint16 Bits() const { return fBits; }
    bool operator==(const TZIVoConjunto&) const = default;

private:
    static constexpr quint16 Bit(E Membro) { return quint16(1u << unsigned(Membro)); }
    quint16 fBits = 0;
};

using TZIVoPosFonte = TZIVoConjunto<TZIVoPosTipoFonte>;
using TZIVoPosPrinterStatus = TZIVoConjunto<TZIVoPosTipoStatus>;

// Names of the values as the log writes them ("ppEscBematech", "stGavetaAberta").
QString NomeModelo(TZIVoPosPrinterModelo Valor);
QString NomeStatus(TZIVoPosTipoStatus Valor);

// The code page number of a TZIVoPosPaginaCodigo (437, 850, 852, 860, 65001, 1252; pcNone 0).
int NumeroPaginaCodigo(TZIVoPosPaginaCodigo Pagina);
// The TZIVoPosPaginaCodigo of a code page number (0 is pcNone); false for any other number.
bool PaginaCodigoPorNumero(int Numero, TZIVoPosPaginaCodigo& Pagina);

// Failures of the component with its own messages.
class EPosPrinterException : public Exception {
public:
    using Exception::Exception;
};

// A log line (a byte text) and whether a handler took care of it, false on entry.
using TZIVoPosGravarLog = std::function<void(const QByteArray& ALogLine, bool& Tratado)>;

// The command table of one command set. All entries are complete commands, except
// EspacoEntreLinhas, to which the spacing byte is appended.
struct TZIVoPosComandos {
    QByteArray Beep;
    QByteArray AlinhadoCentro;
    QByteArray AlinhadoDireita;
    QByteArray AlinhadoEsquerda;
    QByteArray CorteParcial;
    QByteArray DesligaAlturaDupla;
    QByteArray DesligaInvertido;
    QByteArray DesligaModoPagina;
    QByteArray EspacoEntreLinhasPadrao;
    QByteArray ImprimePagina;
    QByteArray LigaAlturaDupla;
    QByteArray LigaInvertido;
    QByteArray FonteNormal;
    QByteArray LigaCondensado;
    QByteArray CorteTotal;
    QByteArray EspacoEntreLinhas;
    QByteArray LigaExpandido;
    QByteArray DesligaCondensado;
    QByteArray DesligaExpandido;
    QByteArray DesligaItalico;
    QByteArray DesligaNegrito;
    QByteArray DesligaSublinhado;
    QByteArray FonteA;
    QByteArray FonteB;
    QByteArray LigaItalico;
    QByteArray LigaModoPagina;
    QByteArray LigaNegrito;
    QByteArray LigaSublinhado;
    QByteArray PuloDeLinha = QByteArrayLiteral("\r\n");
    QByteArray Zera;
};

// Columns of the condensed and expanded fonts: the normal column count divided by
// these ratios, truncated.
struct TZIVoPosRazaoColunaFonte {
    double Condensada = 0.75;
    double Expandida = 2.0;
};

// QR-code settings; the writers hold each value in its range.
class TZIVoConfigQRCode {
public:
    int Tipo() const { return fTipo; }              // QR model, 1 or 2
    void SetTipo(int Valor);
    int LarguraModulo() const { return fLarguraModulo; }  // module size, 1 to 16
    void SetLarguraModulo(int Valor);
    int ErrorLevel() const { return fErrorLevel; }  // 0 to 3: L, M, Q, H
    void SetErrorLevel(int Valor);

private:
    int fTipo = 2;
    int fLarguraModulo = 4;
    int fErrorLevel = 0;
};

// The logo kept in the printer's memory: its key codes and magnification.
class TZIVoConfigLogo {
public:
    quint8 KeyCode1 = 32;
    quint8 KeyCode2 = 32;
    quint8 FatorX = 1;
    quint8 FatorY = 1;
    bool IgnorarLogo = false;  // the logo tag prints nothing
};

// The cash drawer: pulse times of the kick, and whether the printer reports the
// drawer's state inverted.
class TZIVoConfigGaveta {
public:
    bool SinalInvertido = false;
    quint8 TempoOFF = 200;
    quint8 TempoON = 50;
};

// The region of page mode.
class TZIVoConfigModoPagina {
public:
    TZIVoPosDirecao Direcao = dirEsquerdaParaDireita;
    quint8 EspacoEntreLinhas = 0;
    int Largura = 0;
    int Altura = 0;
    int Esquerda = 0;
    int Topo = 0;
};

// The lines waiting to be printed; every change is reported to OnChange.
class TZIVoPosBuffer {
public:
    int Count() const { return int(fLinhas.size()); }
    const QString& operator[](int Index) const { return fLinhas.at(Index); }
    const QStringList& Linhas() const { return fLinhas; }
    void Add(const QString& Linha);
    void Insert(int Index, const QString& Linha);
    void SetLinhas(const QStringList& Linhas);
    // Reports a change only when there was something to clear.
    void Clear();
    std::function<void()> OnChange;

private:
    void Mudou();
    QStringList fLinhas;
};

// The command set of one printer family: its command table and the operations that
// build its commands. This base class is the set of plain text printers: no control
// bytes but CR LF.
class TZIVoPosPrinterClass {
public:
    explicit TZIVoPosPrinterClass(TZIVoPosPrinter* AOwner);
    virtual ~TZIVoPosPrinterClass();
    TZIVoPosPrinterClass(const TZIVoPosPrinterClass&) = delete;
    TZIVoPosPrinterClass& operator=(const TZIVoPosPrinterClass&) = delete;

    TZIVoPosComandos* Cmd() const { return fpCmd.get(); }
    TZIVoPosRazaoColunaFonte* RazaoColunaFonte() const { return fpRazaoColunaFonte.get(); }
    // Tags the family cannot perform (for information; the component never reads it).
    const QStringList& TagsNaoSuportadas() const { return fpTagsNaoSuportadas; }
    QString ModeloStr() const { return fpModeloStr; }
    TZIVoPosPrinter* PosPrinter() const { return fpPosPrinter; }

    // A block translated by the set itself; the content unchanged lets the component
    // apply its own rules.
    virtual QByteArray TraduzirTagBloco(const QByteArray& ATag, const QByteArray& ConteudoBloco);
    // The bar code of a bar-code tag; here the code as text.
    virtual QByteArray ComandoCodBarras(const QString& ATag, const QByteArray& ACodigo);
    virtual QByteArray ComandoQrCode(const QByteArray& ACodigo);
    // 0: the table's EspacoEntreLinhasPadrao; else EspacoEntreLinhas and the byte
    // (nothing when the table has no such command).
    virtual QByteArray ComandoEspacoEntreLinhas(quint8 Espacos);
    virtual QByteArray ComandoPaginaCodigo(TZIVoPosPaginaCodigo APagCodigo);
    virtual QByteArray ComandoGaveta(int NumGaveta = 1);
    // The spacing and the code page of the component.
    virtual QByteArray ComandoInicializa();
    // A blank and the line feed, NLinhas times.
    virtual QByteArray ComandoPuloLinhas(int NLinhas);
    // The table's entry of the font attribute; nothing for ftNormal.
    virtual QByteArray ComandoFonte(TZIVoPosTipoFonte TipoFonte, bool Ligar);
    virtual QByteArray ComandoConfiguraModoPagina();
    // Called once after the port is opened.
    virtual void Configurar();
    // Adds the printer's state to AStatus; a failed exchange adds stErroLeitura.
    virtual void LerStatus(TZIVoPosPrinterStatus& AStatus);
    // Identification lines "Name=value".
    virtual QString LerInfo();
    virtual QByteArray ComandoImprimirImagemRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight);
    virtual QByteArray ComandoLogo();
    virtual QByteArray ComandoGravarLogoRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight);
    virtual QByteArray ComandoApagarLogo();

    // Pictures of a file (any picture the image loader reads) or monochrome BMP streams,
    // passed to the image or logo-store command.
    QByteArray ComandoImprimirImagemArquivo(const QString& ArquivoBMP);
    QByteArray ComandoGravarLogoArquivo(const QString& ArquivoBMP);
    QByteArray ComandoImprimirImagemStream(QIODevice& ABMPStream);
    QByteArray ComandoGravarLogoStream(QIODevice& ABMPStream);
    // The raster of a picture file (dark dots printed); an empty name gives nothing, a
    // missing file raises "Arquivo: <name> não encontrado".
    void ArquivoImagemToRasterStr(const QString& ArquivoImagem, int& AWidth, int& AHeight, QByteArray& ARasterStr);

protected:
    // A status bit: the member it adds when set (Ligado) or when clear.
    struct TBitStatus {
        int Bit;
        bool Ligado;
        TZIVoPosTipoStatus Status;
    };
    // Asks the printer for Bytes status bytes (500 ms); a failed exchange adds
    // stErroLeitura and answers false.
    bool PedeStatus(const QByteArray& Comando, int Bytes, QByteArray& Resposta, TZIVoPosPrinterStatus& AStatus);
    static void AplicaBits(quint8 Byte, std::initializer_list<TBitStatus> Bits, TZIVoPosPrinterStatus& AStatus);
    // The ESC/POS bar code of system M with its data: GS w, GS h and GS H from ConfigBarras
    // (width 2 and height 50 for 0), then GS k M n data.
    QByteArray ComandoBarrasGS(int M, const QByteArray& Dados) const;
    // The ESC/POS bar code of a tag with Code 128 as system 73 and its data as given (a
    // leading "{" and the code-set letter after it dropped); a tag without a system
    // answers the code itself.
    QByteArray ComandoCodBarrasSemPrefixo(const QString& ATag, const QByteArray& ACodigo) const;
    // Valor in Bytes bytes, the low byte first.
    static QByteArray LittleEndian(qint64 Valor, int Bytes = 2);
    // Bytes written in hexadecimal ("1B 40"), for the command tables.
    static QByteArray Hex(const char* Texto) { return QByteArray::fromHex(Texto); }

    std::unique_ptr<TZIVoPosComandos> fpCmd;
    std::unique_ptr<TZIVoPosRazaoColunaFonte> fpRazaoColunaFonte;
    QStringList fpTagsNaoSuportadas;
    QString fpModeloStr;
    TZIVoPosPrinter* fpPosPrinter;
};

class TZIVoPosPrinter : public QObject {
    Q_OBJECT
public:
    explicit TZIVoPosPrinter(QObject* AOwner = nullptr);
    // Releases the adapter of a USB port and closes the port.
    ~TZIVoPosPrinter() override;

    // The port, named "ZIVoDevice": serial settings and time-out.
    TZIVoDevice* Device() const { return fDevice.get(); }
    // Port name, kept in the device (which refuses a change while the port is open).
    QString Porta() const { return fDevice->Porta(); }
    void SetPorta(const QString& Valor) { fDevice->SetPorta(Valor); }

    TZIVoPosPrinterModelo Modelo() const { return fModelo; }
    // Another value deactivates the component, logs the change and creates the new
    // command set.
    void SetModelo(TZIVoPosPrinterModelo Valor);
    // The command set in use.
    TZIVoPosPrinterClass* PosPrinter() const { return fPosPrinterClass.get(); }
    // Puts a command set of the caller's in place of the one Modelo chose (a printer
    // family of its own); Modelo stays.
    void SetPosPrinterClass(std::unique_ptr<TZIVoPosPrinterClass> Classe);
    // The adapter of a USB port, or null.
    TZIVoPosPrinterHook* Hook() const { return fHook.get(); }

    TZIVoPosPaginaCodigo PaginaDeCodigo = pc850;
    int ColunasFonteNormal = 48;  // characters per line in the normal font
    quint8 EspacoEntreLinhas = 0;  // line spacing sent at initialisation; 0: the printer's default
    int LinhasEntreCupons = 21;    // blank lines fed before a cut and by the line-skip tag
    bool CortaPapel = true;        // the cut tags send the cut command
    TZIVoPosTipoCorte TipoCorte = ctTotal;  // the cut of the plain cut tag
    bool TraduzirTags = true;      // false: tags are printed as written
    bool IgnorarTags = false;      // true: tags vanish, blocks print their content
    int LinhasBuffer = 0;          // buffered lines that make the buffer print itself; 0: never
    bool ControlePorta = false;    // the port is open only while sending
    bool VerificarImpressora = false;  // read the status before every print
    QString ArqLOG;                // log file; empty: none

    // Every log line, before it is written; a handler that sets Tratado keeps it out of ArqLOG.
    TZIVoPosGravarLog OnGravarLog;
    // Every transmission; a handler that sets Tratado sends it itself.
    TZIVoPosGravarLog OnEnviarStringDevice;

    // Bar codes: no human-readable text, line width and height 0 (the printer's default).
    TZIVoECFConfigBarras* ConfigBarras() const { return fConfigBarras.get(); }
    TZIVoConfigQRCode* ConfigQRCode() const { return fConfigQRCode.get(); }
    TZIVoConfigLogo* ConfigLogo() const { return fConfigLogo.get(); }
    TZIVoConfigGaveta* ConfigGaveta() const { return fConfigGaveta.get(); }
    TZIVoConfigModoPagina* ConfigModoPagina() const { return fConfigModoPagina.get(); }
    TZIVoTagProcessor* TagProcessor() const { return fTagProcessor.get(); }

    // Lines waiting to be printed. With LinhasBuffer above 0, a buffer that grows beyond
    // it prints itself.
    TZIVoPosBuffer* Buffer() const { return fBuffer.get(); }

    // Characters per line of the font in force (condensed before expanded before normal).
    int Colunas() const;
    int ColunasFonteCondensada() const;
    int ColunasFonteExpandida() const;
    // Font attributes, alignment and page mode as the tags left them.
    TZIVoPosFonte FonteStatus() const { return fFonteStatus; }
    void SetFonteStatus(TZIVoPosFonte Valor) { fFonteStatus = Valor; }
    TZIVoPosTipoAlinhamento Alinhamento() const { return fTipoAlinhamento; }
    void SetAlinhamento(TZIVoPosTipoAlinhamento Valor) { fTipoAlinhamento = Valor; }
    bool ModoPagina() const { return fModoPaginaLigado; }
    // Whether the initialisation command went out since the port was opened.
    bool Inicializada() const { return fInicializada; }
    void SetInicializada(bool Valor) { fInicializada = Valor; }
    const QStringList& TagsNaoSuportadas() const { return fPosPrinterClass->TagsNaoSuportadas(); }

    bool Ativo() const { return fAtivo; }
    // true: Ativar; false: Desativar.
    void SetAtivo(bool Valor) { Valor ? Ativar() : Desativar(); }
    // Nothing when active. Logs the activation, takes a USB port over through its
    // adapter, opens the port (the device layer's EZIVoDeviceErro leaves the component
    // inactive) and lets the command set configure the printer.
    void Ativar();
    // Nothing when inactive. Closes the port.
    void Desativar();

    // Prints the buffer's lines and AString: code page (CodificarPagina), line breaks,
    // tags (DecodificarTags), a line feed (PulaLinha), sent Copias times. Inactive
    // without ControlePorta raises "Não está Ativo"; the buffer is always emptied.
    void Imprimir(const QString& AString, bool PulaLinha = false, bool DecodificarTags = true,
                  bool CodificarPagina = true, int Copias = 1);
    void ImprimirLinha(const QString& AString) { Imprimir(AString, true, true, true, 1); }
    // Prints the buffer, then sends AString as it is.
    void ImprimirCmd(const QByteArray& AString);
    // Resets the printer and initialises it again.
    void Zerar();
    void Inicializar();
    // Resets the printer without initialising it.
    void Reset();
    // NumLinhas blank lines; 0: LinhasEntreCupons.
    void PularLinhas(int NumLinhas = 0);
    void CortarPapel(bool Parcial = false);
    void AbrirGaveta(int NumGaveta = 1);

    // The printer's state after up to Tentativas exchanges ({stNaoSerial} for ports that
    // cannot answer). Never raises.
    TZIVoPosPrinterStatus LerStatusImpressora(int Tentativas = 1);
    // Identification lines "Name=value"; only serial, TCP and USB ports.
    QString LerInfoImpressora();
    // Sends ACmd and reads the reply within ATimeOut ms: up to the byte BytesToRead with
    // WaitForTerminator, else exactly BytesToRead bytes (0: whatever arrives).
    QByteArray TxRx(const QByteArray& ACmd, quint8 BytesToRead = 0, int ATimeOut = 500, bool WaitForTerminator = false);

    void ImprimirImagemStream(QIODevice& ABMPStream);
    void ImprimirImagemArquivo(const QString& ArquivoBMP);
    void ImprimirImagemRasterStr(const QByteArray& ARasterStr, int AWidth, int AHeight);
    // Each value of 0 or more replaces the setting of ConfigLogo; a negative one keeps it.
    void ImprimirLogo(int AKC1 = -1, int AKC2 = -1, int AFatorX = -1, int AFatorY = -1);
    void GravarLogoStream(QIODevice& ABMPStream, int AKC1 = -1, int AKC2 = -1);
    void GravarLogoArquivo(const QString& ArquivoBMP, int AKC1 = -1, int AKC2 = -1);
    void ApagarLogo(int AKC1 = -1, int AKC2 = -1);

    // The known tags, one per line, with " - Bloco" and the help text when IncluiAjuda.
    void RetornarTags(QStringList& AStringList, bool IncluiAjuda = true) const;
    // Prints the list of tags in condensed type and cuts.
    void ImprimirTags();

    // Height in dots of ALinhas lines, and lines in AAltura dots (a half to the even).
    int CalcularAlturaTexto(int ALinhas) const;
    int CalcularLinhasAltura(int AAltura) const;
    // Height in dots of a QR code of alphanumeric data at level M; over 599 characters
    // raises "QRCode muito grande".
    int CalcularAlturaQRCodeAlfaNumM(const QString& QRCodeData) const;
    // Tags that set the page-mode region and send it.
    QString ConfigurarRegiaoModoPagina(int AEsquerda, int ATopo, int AAltura, int ALargura) const;

    // Writes a line to the log: made readable (Traduz), offered to OnGravarLog, with the
    // time in front (AdicionaTempo), appended to ArqLOG. Never raises.
    void GravarLog(const QByteArray& AString, bool Traduz = false, bool AdicionaTempo = true);

private:
    void EnviarStringDevice(QByteArray AString);
    void BufferMudou();
    QByteArray CodificarPaginaDeCodigo(const QString& Texto) const;
    // The tag language (ZIVoPosPrinterTags.cpp).
    void RegistraTags();
    QByteArray TraduzirTag(const QByteArray& ATag);
    QByteArray TraduzirTagBloco(const QByteArray& ATag, const QByteArray& ConteudoBloco);
    QByteArray TraduzirBlocoComponente(const QByteArray& ATag, const QByteArray& Conteudo);
    QByteArray ComandoImagemBloco(const QByteArray& Conteudo);
    void ZeraFonte();
    void AjustaLogo(int AKC1, int AKC2, int AFatorX = -1, int AFatorY = -1);
    bool PortaLeitura() const;
    // The adapter of a USB port (ZIVoEscPosHook.cpp).
    void PreparaHook();
    void LiberaHook();

    std::unique_ptr<TZIVoDevice> fDevice;
    std::unique_ptr<TZIVoECFConfigBarras> fConfigBarras;
    std::unique_ptr<TZIVoConfigQRCode> fConfigQRCode;
    std::unique_ptr<TZIVoConfigLogo> fConfigLogo;
    std::unique_ptr<TZIVoConfigGaveta> fConfigGaveta;
    std::unique_ptr<TZIVoConfigModoPagina> fConfigModoPagina;
    std::unique_ptr<TZIVoTagProcessor> fTagProcessor;
    std::unique_ptr<TZIVoPosBuffer> fBuffer;
    std::unique_ptr<TZIVoPosPrinterClass> fPosPrinterClass;
    std::unique_ptr<TZIVoPosPrinterHook> fHook;
    QString fHookMarca;
    TZIVoPosPrinterModelo fModelo = ppTexto;
    bool fAtivo = false;
    TZIVoPosTipoAlinhamento fTipoAlinhamento = TZIVoPosTipoAlinhamento::alEsquerda;
    TZIVoPosFonte fFonteStatus{ftNormal};
    bool fModoPaginaLigado = false;
    bool fInicializada = false;
};
