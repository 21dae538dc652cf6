#pragma once

#include <QWidget>

class QLabel;

// The progress window of the NF-e calls: borderless, 481 by 45, a header
// "Status..." above the text lblStatus.
class TfrmStatus : public QWidget {
public:
    explicit TfrmStatus(QWidget* Parent = nullptr);

    QLabel* lblStatus;
};
