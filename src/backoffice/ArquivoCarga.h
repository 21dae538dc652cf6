#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

class QSaveFile;

// A back-office load file as the import takes it, from the shared folder or a pen
// drive. The source is never followed as a link and never read whole: it is copied in
// blocks onto the working copy (mode 0600 while it holds what came, OPERADOR passwords
// included), with its lines counted, and the copy is read back one line at a time.
// A file whose bytes are all UTF-8 (with some byte above 127, or a byte-order mark) is
// read as UTF-8, any other as Windows-1252. When the reading ends the working copy is
// left with every OPERADOR password blanked.
class TArquivoCarga {
public:
    TArquivoCarga(qint64 LimiteArquivo, qint64 LimiteLinha);
    // Concludes the reading when Conclui did not run (its errors are logged).
    ~TArquivoCarga();
    TArquivoCarga(const TArquivoCarga&) = delete;
    TArquivoCarga& operator=(const TArquivoCarga&) = delete;

    // Copies Origem onto Copia and opens the copy for reading. False, with Motivo set,
    // when Origem is a link or not a regular file, cannot be read, is larger than the
    // file limit (Grande then set too), or Copia cannot be written.
    bool Copia(const QString& Origem, const QString& Copia);
    const QString& Motivo() const { return FMotivo; }
    bool Grande() const { return FGrande; }
    // Lines of the copy (the last one may lack its line end).
    int Linhas() const { return FLinhas; }
    bool Utf8() const { return FUtf8; }
    qint64 LimiteLinha() const { return FLimiteLinha; }

    // The next line of the copy without its line end, decoded, and its number (from 1).
    // A line longer than the line limit comes back as its first 250 characters with
    // Longa set (the rest is skipped). False after the last line.
    bool Proxima(QString& Linha, int& Numero, bool& Longa);
    // Reads what is left and leaves the copy with the passwords blanked. Raises
    // Exception when the copy cannot be rewritten.
    void Conclui();

    // Linha with the password of an OPERADOR record blanked (''); any other line as it is.
    static QString SemSenha(const QString& Linha);
    // Why a record (the line after its kind) cannot be stored as it came: the first field
    // that holds a control character or a character the database's code page
    // (Windows-1252) lacks; empty when every field is fine.
    static QString CampoInvalido(const QString& Registro);

private:
    // Reads one line of FLeitura into FBuffer (without its line end); false at the end.
    bool LeLinhaBruta(QByteArray& Linha, QByteArray& FimDeLinha, bool& Longa);
    void Grava(const QByteArray& Bytes);

    qint64 FLimiteArquivo;
    qint64 FLimiteLinha;
    QString FMotivo;
    bool FGrande = false;
    int FLinhas = 0;
    bool FUtf8 = false;
    int FLidas = 0;
    QString FCopia;
    QFile FLeitura;
    std::unique_ptr<QSaveFile> FSaida;
    QByteArray FBuffer;
};
