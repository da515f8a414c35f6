#pragma once

#include <functional>

class ScriptRouter;
struct ScriptLimits;
class SignInSlowing;

// One group of scripts per file.
void addStartupScripts(ScriptRouter &router);  // show.asp, check_files_to_dl.asp, tests/gifs/
// start_app.asp, create_orax_logon.asp; sign-ins are slowed by `slowing`.
void addAccountScripts(ScriptRouter &router, ScriptLimits &limits, SignInSlowing &slowing);
void addPageScripts(ScriptRouter &router);     // test_page.asp, products.asp, contact.asp, freedemo.asp, reader.asp
void addFeedbackScripts(ScriptRouter &router, ScriptLimits &limits); // feedback_orax.asp (GET the form, POST it back)
// get_question_status.asp, get_question_types_total.asp, get_question_types_done.asp, get_question_type.asp
void addBankScripts(ScriptRouter &router);
void addCardScripts(ScriptRouter &router);     // get_mc_question.asp, save_mc_question.asp
void addQuestionScripts(ScriptRouter &router); // get_me_question.asp
void addTestCenterScripts(ScriptRouter &router); // list_tests_for_user.asp, list_test_structure.asp, get_done_test.asp
void addAnswerScripts(ScriptRouter &router);   // set_question.asp
void addGameScripts(ScriptRouter &router);     // get_cg_question.asp, get_mu_question.asp, get_mg_question.asp
// get_done_test_num.asp, get_review_info*.asp, get_full_*_info.asp, get_test_name.asp, get_review_help.asp
void addReviewScripts(ScriptRouter &router);
// send_app_mail.aspx; mailQueued is called after a mail is stored, to wake the sender.
void addMailScripts(ScriptRouter &router, ScriptLimits &limits, std::function<void()> mailQueued);
