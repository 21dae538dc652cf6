#include "ArquivoCarga.h"

#include "ArquivoCompartilhado.h"
#include "ArquivoSeguro.h"
#include "CodePage.h"
#include "Exception.h"

#include <QLoggingCategory>
#include <QSaveFile>

#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcArquivoCarga, "pdv.carga")

constexpr char kBOM[] = "\xEF\xBB\xBF";

// True when Bytes are well-formed UTF-8 (what decodes and encodes back to itself).
bool Utf8Valido(QByteArrayView Bytes) { return QString::fromUtf8(Bytes).toUtf8() == Bytes; }

// Counts the lines of the bytes as they are copied and sees whether they are all UTF-8,
// holding at most one line (up to the limit) at a time.
class TContaLinhas {
public:
    explicit TContaLinhas(qint64 Limite) : FLimite(Limite) {}

    void Acrescenta(QByteArrayView Bytes)
    {
        qsizetype i = 0;
        while (i < Bytes.size()) {
            const void* fim = std::memchr(Bytes.data() + i, '\n', size_t(Bytes.size() - i));
            const qsizetype ate = fim ? static_cast<const char*>(fim) - Bytes.data() : Bytes.size();
            Junta(Bytes.sliced(i, ate - i));
            if (!fim)
                break;
            FechaLinha();
            i = ate + 1;
        }
    }
    void Termina()
    {
        if (!FPendente.isEmpty() || FLonga)
            FechaLinha();
    }
    int Linhas() const { return FLinhas; }
    bool Utf8() const { return !FInvalido && (FAltos || FBOM); }

private:
    void Junta(QByteArrayView Parte)
    {
        if (FLonga)
            return;
        if (FPendente.size() + Parte.size() > FLimite) {
            FLonga = true;
            FPendente.clear();
            return;
        }
        FPendente.append(Parte);
    }
    void FechaLinha()
    {
        if (!FLonga) {
            QByteArrayView linha(FPendente);
            if (FLinhas == 0 && linha.startsWith(kBOM)) {
                FBOM = true;
                linha = linha.sliced(3);
            }
            for (char c : linha) {
                if (uchar(c) >= 0x80) {
                    FAltos = true;
                    if (!Utf8Valido(linha))
                        FInvalido = true;
                    break;
                }
            }
        }
        ++FLinhas;
        FPendente.clear();
        FLonga = false;
    }

    qint64 FLimite;
    QByteArray FPendente;
    bool FLonga = false;
    bool FAltos = false;
    bool FInvalido = false;
    bool FBOM = false;
    int FLinhas = 0;
};

bool Operador(QByteArrayView Linha) { return Linha.startsWith("OPERADOR|"); }

}  // namespace

TArquivoCarga::TArquivoCarga(qint64 LimiteArquivo, qint64 LimiteLinha)
    : FLimiteArquivo(LimiteArquivo), FLimiteLinha(LimiteLinha)
{
}

TArquivoCarga::~TArquivoCarga()
{
    if (!FSaida)
        return;
    try {
        Conclui();
    } catch (const std::exception& e) {
        qCWarning(lcArquivoCarga) << "cópia da carga:" << e.what();
    }
}

bool TArquivoCarga::Copia(const QString& Origem, const QString& Copia)
{
    FCopia = Copia;
    QFile origem;
    try {
        ArquivoCompartilhado::AbreLeitura(origem, Origem);
    } catch (const Exception& e) {
        FMotivo = e.Message();
        return false;
    }
    const auto grande = [&](qint64 Tamanho) {
        FMotivo = QStringLiteral("o arquivo %1 tem %2 bytes, mais que o limite de %3 bytes")
                      .arg(Origem)
                      .arg(Tamanho)
                      .arg(FLimiteArquivo);
        FGrande = true;
        return false;
    };
    if (origem.size() > FLimiteArquivo)
        return grande(origem.size());

    QFile::remove(Copia);
    QFile destino(Copia);
    if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        !destino.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        FMotivo = QStringLiteral("não foi possível criar a cópia de trabalho %1: %2").arg(Copia, destino.errorString());
        return false;
    }
    // A copy left half-way holds what came (passwords too): it goes.
    const auto falha = [&](const QString& Motivo) {
        FMotivo = Motivo;
        destino.remove();
        return false;
    };
    TContaLinhas conta(FLimiteLinha);
    QByteArray bloco(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = origem.read(bloco.data(), bloco.size());
        if (n < 0)
            return falha(QStringLiteral("erro ao ler o arquivo %1: %2").arg(Origem, origem.errorString()));
        if (n == 0)
            break;
        total += n;
        if (total > FLimiteArquivo) {
            destino.remove();
            return grande(total);
        }
        if (destino.write(bloco.constData(), n) != n)
            return falha(QStringLiteral("erro ao gravar a cópia de trabalho %1: %2").arg(Copia, destino.errorString()));
        conta.Acrescenta(QByteArrayView(bloco.constData(), n));
    }
    conta.Termina();
    if (!destino.flush())
        return falha(QStringLiteral("erro ao gravar a cópia de trabalho %1: %2").arg(Copia, destino.errorString()));
    destino.close();
    FLinhas = conta.Linhas();
    FUtf8 = conta.Utf8();

    FLeitura.setFileName(Copia);
    FSaida = std::make_unique<QSaveFile>(Copia);
    if (!FLeitura.open(QIODevice::ReadOnly) || !FSaida->open(QIODevice::WriteOnly)) {
        FSaida.reset();
        FLeitura.close();
        return falha(QStringLiteral("não foi possível reabrir a cópia de trabalho %1").arg(Copia));
    }
    FBuffer.resize(FLimiteLinha + 2);
    return true;
}

bool TArquivoCarga::LeLinhaBruta(QByteArray& Linha, QByteArray& FimDeLinha, bool& Longa)
{
    const qint64 n = FLeitura.readLine(FBuffer.data(), FBuffer.size());
    if (n <= 0)
        return false;
    Linha = QByteArray(FBuffer.constData(), n);
    // readLine stopped at the buffer's end, not at a line end: longer than the limit.
    Longa = n >= FBuffer.size() - 1 && !Linha.endsWith('\n');
    FimDeLinha.clear();
    if (!Longa) {
        const qsizetype fim = Linha.endsWith("\r\n") ? 2 : Linha.endsWith('\n') ? 1 : 0;
        FimDeLinha = Linha.right(fim);
        Linha.chop(fim);
    }
    return true;
}

void TArquivoCarga::Grava(const QByteArray& Bytes)
{
    if (FSaida && FSaida->write(Bytes) != Bytes.size())
        throw Exception(QStringLiteral("erro ao gravar a cópia de trabalho %1: %2").arg(FCopia, FSaida->errorString()));
}

bool TArquivoCarga::Proxima(QString& Linha, int& Numero, bool& Longa)
{
    if (!FLeitura.isOpen())
        return false;
    QByteArray bruta, fim;
    if (!LeLinhaBruta(bruta, fim, Longa))
        return false;
    Numero = ++FLidas;
    const bool operador = Operador(bruta);
    if (Longa) {
        // The kept copy: the line as it came, but for an OPERADOR line, which would keep
        // its password (an empty line keeps the numbering).
        Grava(operador ? QByteArray() : bruta);
        bool resto = true;
        while (resto) {
            const qint64 n = FLeitura.readLine(FBuffer.data(), FBuffer.size());
            if (n <= 0)
                break;
            const QByteArray parte(FBuffer.constData(), n);
            resto = !parte.endsWith('\n');
            Grava(operador ? (resto ? QByteArray() : QByteArray("\n")) : parte);
        }
    }
    QByteArrayView texto(bruta);
    if (Numero == 1 && texto.startsWith(kBOM))
        texto = texto.sliced(3);
    Linha = FUtf8 ? QString::fromUtf8(texto) : DecodificaPagina(texto.toByteArray(), cpSistema);
    if (Longa) {
        Linha.truncate(250);
    } else if (operador) {
        const QString semSenha = SemSenha(Linha);
        Grava((Numero == 1 && bruta.startsWith(kBOM) ? QByteArray(kBOM) : QByteArray()) +
              (FUtf8 ? semSenha.toUtf8() : CodificaPagina(semSenha, cpSistema)) + fim);
    } else {
        Grava(bruta + fim);
    }
    return true;
}

void TArquivoCarga::Conclui()
{
    if (!FSaida)
        return;
    QString linha;
    int numero = 0;
    bool longa = false;
    while (Proxima(linha, numero, longa)) {
    }
    FLeitura.close();
    std::unique_ptr<QSaveFile> saida = std::move(FSaida);
    if (!ConfirmaGravacao(*saida))
        throw Exception(QStringLiteral("erro ao gravar a cópia de trabalho %1: %2").arg(FCopia, saida->errorString()));
}

QString TArquivoCarga::SemSenha(const QString& Linha)
{
    if (!Linha.startsWith(QLatin1String("OPERADOR|")))
        return Linha;
    // OPERADOR|ID|ID_ECF_FUNCIONARIO|LOGIN|SENHA|
    QStringList campos = Linha.split(u'|');
    if (campos.size() > 4)
        campos[4] = QStringLiteral("''");
    return campos.join(u'|');
}

QString TArquivoCarga::CampoInvalido(const QString& Registro)
{
    const QStringList campos = Registro.split(u'|');
    for (qsizetype i = 0; i < campos.size(); ++i) {
        for (char32_t c : campos[i].toUcs4()) {
            if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
                return QStringLiteral("campo %1 com o caractere de controle 0x%2")
                    .arg(i + 1)
                    .arg(QString::number(uint(c), 16).toUpper().rightJustified(2, u'0'));
            if (!TemNaPagina(c, cpSistema))
                return QStringLiteral("campo %1 com o caractere U+%2, que o banco de dados não guarda")
                    .arg(i + 1)
                    .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
        }
    }
    return QString();
}
