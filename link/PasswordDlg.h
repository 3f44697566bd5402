#pragma once
// Entry of the PIN (8 hex digits) or the factory password (12 hex digits).
// Typed letters become upper case and every character shows as "*".
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QShowEvent;

class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget* parent = nullptr);
    void init_language();

    QLineEdit* Password = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void FormShow();
    void OKBtnClick();
    void CancelBtnClick();

    // The typed text: exactly what OK accepted (upper case).
    QString Text() const;

    // With scripted answers queued, exec takes them instead of waiting for the
    // user: each answer is typed into Password and OK is pressed (a failed
    // check shows its box and the next answer is typed); a null QString
    // presses Cancel. A dialog that runs out of answers is cancelled.
    int exec() override;
    static void ScriptAnswers(const QStringList& answers);
    static void ClearScript();
    // How often the dialog has been shown (scripted or not) since ClearScript.
    static int ShownCount();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MakeUpper();
};

extern TPasswordDlg* PasswordDlg;
