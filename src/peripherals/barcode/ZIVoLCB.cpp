/*
 * Turns the bytes of a serial barcode reader into readings and codes. Each timer step runs
 * LerSerial, which takes input up to the suffix, or whatever has arrived when there is none, and
 * hands it to Anuncia, which stores it, queues it if asked, extracts the code and calls
 * OnLeCodigo. The queue holds raw readings, so LerFila extracts each code with the prefix and
 * suffix in force at that moment. Ativar must come before EnviarString and LerString, which raise
 * otherwise.
 */
#include "ZIVoLCB.h"

#include "Exception.h"
#include "NotacaoBytes.h"
#include "Relogio.h"
#include "ZIVoDevice.h"
#include "EntradaQt.h"

#include <QTimer>

namespace {
// How long a reading may wait for its suffix without growing before it is dropped.
constexpr int RetencaoMaximaMs = 1000;
// Time-out of the reads of a polling step and of LerString.
constexpr int EsperaLeituraMs = 200;
constexpr int IntervaloPadrao = 200;
constexpr int FilaPadrao = 100;

// Only the beginning counts, in any letter case, so "teclado1" is a keyboard reader too.
bool EhTeclado(const QString& Porta)
{
    return Porta.toUpper().startsWith(QLatin1String("TECLADO"));
}
}  // namespace

TZIVoLCB::TZIVoLCB(QObject* AOwner) : QObject(AOwner), fsDevice(std::make_unique<TZIVoDevice>()), fsTimer(new QTimer(this))
{
    fsDevice->SetPorta(QStringLiteral("COM1"));
    fsDevice->SetTimeOut(1);
    fsTimer->setInterval(fsIntervalo);
    Liga(fsTimer, &QTimer::timeout, this, &TZIVoLCB::LerSerial);
}

TZIVoLCB::~TZIVoLCB()
{
    Desativar();
    fsTimer->stop();
}

QString TZIVoLCB::Porta() const { return fsDevice->Porta(); }

void TZIVoLCB::SetPorta(const QString& Valor) { fsDevice->SetPorta(Valor); }

void TZIVoLCB::Ativar()
{
    if (fsAtivo)
        return;
    const bool teclado = EhTeclado(Porta());
    if (!teclado && !fsDevice->IsSerialPort())
        throw Exception(QStringLiteral("O ZIVoLCB foi projetado para Leitores de\n"
                                       " Código de Barras ligados a Portas Seriais."));
    // A keyboard reader types its codes: there is no port to open.
    if (!teclado)
        fsDevice->Ativar();
    fsRetidos = 0;
    if (fsIntervalo <= 0)
        fsIntervalo = IntervaloPadrao;
    // Set before SetIntervalo, which starts the timer only when the component is active. An error
    // while opening the port leaves the method earlier, with the flag still false.
    fsAtivo = true;
    SetIntervalo(fsIntervalo);
}

void TZIVoLCB::Desativar()
{
    if (!fsAtivo)
        return;
    fsDevice->Desativar();
    fsTimer->stop();
    fsAtivo = false;
}

void TZIVoLCB::SetSufixo(const QString& Valor)
{
    fsSufixo = Valor.isEmpty() ? QStringLiteral(" ") : Valor;
    fs_Sufixo = NotacaoParaBytes(Valor);
}

void TZIVoLCB::SetPrefixoAExcluir(const QString& Valor)
{
    fsPrefixoAExcluir = Valor;
    fs_PrefixoAExcluir = NotacaoParaBytes(Valor);
}

void TZIVoLCB::SetUsarFila(bool Valor)
{
    if (Valor) {
        if (fsSufixo.isEmpty())
            throw Exception(QStringLiteral("É necessário definir um Sufixo \r\npara manipular Filas... Ex: #13"));
        if (FilaMaxItens == 0)
            FilaMaxItens = FilaPadrao;
    } else {
        Fila.clear();
    }
    fsUsarFila = Valor;
}

void TZIVoLCB::SetIntervalo(int Valor)
{
    fsTimer->setInterval(Valor < 0 ? 0 : Valor);
    fsIntervalo = fsTimer->interval();
    if (fsAtivo && fsIntervalo > 0)
        fsTimer->start();
    else
        fsTimer->stop();
}

QByteArray TZIVoLCB::LerFila()
{
    if (Fila.isEmpty())
        return QByteArray();
    ExtrairCodigo(Fila.takeFirst());
    if (OnLeFila)
        OnLeFila(this);
    return fsUltimoCodigo;
}

void TZIVoLCB::VerificaAtivo() const
{
    if (!fsAtivo)
        throw Exception(QStringLiteral("Componente ZIVoLCB não está ATIVO"));
}

void TZIVoLCB::EnviarString(const QByteArray& AString)
{
    VerificaAtivo();
    fsDevice->Limpar();
    fsDevice->EnviaString(AString);
}

QByteArray TZIVoLCB::LerString()
{
    VerificaAtivo();
    return fsDevice->LeString(EsperaLeituraMs);
}

void TZIVoLCB::LerSerial()
{
    // Checking for waiting bytes first keeps an idle step from sitting through the read time-out.
    if (!fsDevice->Ativo() || !fsDevice->IsSerialPort() || fsDevice->BytesParaLer() <= 0)
        return;
    QByteArray leitura;
    if (fs_Sufixo.isEmpty()) {
        leitura = fsDevice->LeString(EsperaLeituraMs);
    } else {
        try {
            leitura = fsDevice->LeString(EsperaLeituraMs, 0, fs_Sufixo);
        } catch (const EZIVoDeviceTimeOut&) {
            // The suffix has not come: the device keeps what arrived and the next steps
            // join it with what follows. A part that stops growing is dropped.
            const int retidos = fsDevice->BytesParaLer();
            // If 5 bytes were held and 8 are held now, the wait starts again; if it is still 8 a
            // second later, they are discarded.
            if (retidos > fsRetidos) {
                fsRetidos = retidos;
                fsRetidosDesde = Agora();
            } else if (fsRetidosDesde.msecsTo(Agora()) >= RetencaoMaximaMs) {
                fsDevice->Limpar();
                fsRetidos = 0;
            }
            return;
        } catch (const EZIVoDeviceErro&) {
            return;
        }
        fsRetidos = 0;
        // The read returns the text without its suffix. It is put back so that the raw reading is
        // whole and ExtrairCodigo can decide by ExcluirSufixo. A suffix with nothing before it is
        // ignored.
        if (!leitura.isEmpty())
            leitura += fs_Sufixo;
    }
    if (leitura.isEmpty())
        return;
    Anuncia(leitura);
}

void TZIVoLCB::Anuncia(const QByteArray& Leitura)
{
    fsUltimaLeitura = Leitura;
    // Queueing and extraction both come before the event, so its handler finds the reading queued
    // and the code ready.
    if (fsUsarFila)
        AdicionarFila(Leitura);
    ExtrairCodigo(Leitura);
    if (OnLeCodigo)
        OnLeCodigo(this);
}

void TZIVoLCB::ExtrairCodigo(const QByteArray& Leitura)
{
    fsUltimoCodigo = Leitura;
    // With prefix "A" and suffix "#13", the reading "A789" plus a carriage return gives "789". A
    // prefix that is not at the very start stays.
    if (!fs_PrefixoAExcluir.isEmpty() && fsUltimoCodigo.startsWith(fs_PrefixoAExcluir))
        fsUltimoCodigo.remove(0, fs_PrefixoAExcluir.size());
    if (ExcluirSufixo && !fs_Sufixo.isEmpty() && fsUltimoCodigo.endsWith(fs_Sufixo))
        fsUltimoCodigo.chop(fs_Sufixo.size());
}

void TZIVoLCB::AdicionarFila(const QByteArray& Leitura)
{
    const int maximo = FilaMaxItens > 0 ? FilaMaxItens : FilaPadrao;
    // A loop, because the limit may have been lowered: 10 readings with a limit of 3 lose the
    // oldest 8, and the new one makes 3.
    while (Fila.size() >= maximo)
        Fila.removeFirst();
    Fila.append(Leitura);
}
